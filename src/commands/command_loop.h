// The command loop: starts the catalogue, draws the entry screen, waits for a key, and runs the
// action the key map names until an action ends the program. The end of the catalogue, met by
// any action, is caught here and handed to the end-of-file prompt.
#pragma once

#include "session/session.h"

namespace qvl {

// Runs from the first catalogue start to the end of the program; returns the exit status.
int run_command_loop(Session& session);

}  // namespace qvl
