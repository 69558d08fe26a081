// The file information screen ("/") and the help viewer (F1).
#pragma once

#include "session/session.h"
#include "ui/next.h"

namespace qvl {

Next show_file_information(Session& session);
Next show_help(Session& session);

}  // namespace qvl
