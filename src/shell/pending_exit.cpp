// Placeholder until the exit screen and hooks land: Esc ends plainly, the hooks do nothing.
#include "shell/exit_screen.h"

namespace qvl {
Next show_exit_screen(Session&) { return Next::Exit; }
Next run_shell(Session&) { return Next::Wait; }
Next run_batch_file(Session&, int) { return Next::Wait; }
}  // namespace qvl
