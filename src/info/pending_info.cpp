// Placeholder until the information screens land: the keys do nothing yet.
#include "info/info_screens.h"

namespace qvl {
Next show_file_information(Session&) { return Next::Wait; }
Next show_help(Session&) { return Next::Wait; }
}  // namespace qvl
