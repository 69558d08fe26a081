// Placeholder until the writer lands: the keys do nothing yet.
#include "output/writer.h"

namespace qvl {
Next append_entry(Session&) { return Next::Wait; }
Next export_entry(Session&) { return Next::Wait; }
Next append_and_export(Session&) { return Next::Wait; }
}  // namespace qvl
