// The exit screen (Esc) and the doors to the system: the user's command interpreter (Alt-E) and
// the four batch hooks (Alt-F1 to Alt-F4). These are screens the command loop calls.
#pragma once

#include "session/session.h"
#include "ui/next.h"

namespace qvl {

Next show_exit_screen(Session& session);
Next run_shell(Session& session);
Next run_batch_file(Session& session, int number);

}  // namespace qvl
