// The saves a user asks for, with their messages on row 24.
#pragma once

#include "session/session.h"

namespace qvl {

// Writes configuration section `section` (1..6) atomically, as the user asked ("s"). Above 6:
// three beeps, nothing else. Shows (and speaks under option 7) "saving Configuration...", then
// clears row 24 (under option 18 it then says "saved"); on failure row 24 shows and speaks a
// message naming the file and the reason (under option 18 heard as "not saved: PATH: REASON",
// also with option 7 off). Returns true when saved (false also when the new file is in place but
// its directory could not be synced; row 24 then says so).
bool save_config_section(Session& session, int section);

// The save option 16 ("AUTO SAVE CONFIGURATION LISTS") makes on its own: nothing when the option
// is off (true). Shown as save_config_section shows it; under option 18 heard only when it fails.
bool auto_save_config_section(Session& session, int section);

// Writes this catalogue's line of qvl.mrk atomically ("Saving book Marks:" stays on row 24;
// a failure replaces it with the reason). Returns true when saved.
bool save_bookmarks(Session& session);

// Loads this catalogue's bookmarks from qvl.mrk in the configuration directory (all 0 when the
// file or the line is missing). A file that exists but cannot be read leaves them 0 and posts
// the reason for row 24.
void load_bookmarks(Session& session);

}  // namespace qvl
