// Placeholder until the settings screens land: F2 does nothing yet.
#include "settings/config_editor.h"

namespace qvl {
Next open_config_editor(Session&) { return Next::Wait; }
}  // namespace qvl
