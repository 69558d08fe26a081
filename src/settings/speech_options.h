// The speech options menu: the 18 options with ON or OFF, toggled with Enter or Space.
#pragma once

#include "session/session.h"
#include "ui/screen.h"

namespace qvl {

// Runs the menu until Esc. Toggles act at once; "s" or "S" saves the options line, and so does
// Esc while "AUTO SAVE CONFIGURATION LISTS" is on.
void run_speech_options_menu(Session& session);
std::vector<KeyHelp> speech_options_keys();

}  // namespace qvl
