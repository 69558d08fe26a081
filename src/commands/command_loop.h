// The command loop: starts the catalogue, draws the entry screen, waits for a key, and runs the
// action the key map names until an action ends the program (or, in an issue opened from the
// shelf, leaves the issue). The end of the catalogue, met by
// any action, is caught here and handed to the end-of-file prompt.
#pragma once

#include <optional>

#include "session/session.h"

namespace qvl {

// Runs from the first catalogue start to the end of the program; returns the exit status.
int run_command_loop(Session& session);

// Runs an issue opened from the shelf (session.shelf.issue_open set, its catalogue open) as
// run_command_loop runs a catalogue named on the command line, until the user leaves it, and
// then returns instead of showing the exit screen. With `at_entry` (a hit of the shelf's
// search) the first start goes to that entry instead of bookmark 1.
void run_issue_from_shelf(Session& session, std::optional<long long> at_entry);

}  // namespace qvl
