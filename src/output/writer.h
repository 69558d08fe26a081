// The append and export writer: the current entry, field by field through a template, appended
// to the append file ("w") or the export file ("i"); "l" does both.
#pragma once

#include "session/session.h"
#include "ui/next.h"

namespace qvl {

Next append_entry(Session& session);
Next export_entry(Session& session);
Next append_and_export(Session& session);

}  // namespace qvl
