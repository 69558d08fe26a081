// Movement through the catalogue. A backward move starts the catalogue again, goes on from the
// nearest checkpoint a forward read recorded before the target, and parses forward from there
// with nothing drawn. The long moves (jumps, the category skip, the prequel and sequel
// searches) run through the one driver of moves/long_move.h. Every routine may throw CatalogEnd
// (the command loop turns it into the end-of-file prompt).
#pragma once

#include <string_view>
#include <vector>

#include "session/session.h"
#include "ui/screen.h"

namespace qvl {

// Refuses a file of no layout qvl knows: speaks why, in three texts, and ends the run with
// status 1 (ProgramExit). Start-up asks before the full-screen view starts; the catalogue start
// asks again, for a file that changed since.
[[noreturn]] void refuse_catalog(Session& session);

// The catalogue start up to its first entry: layout, issue header and, in a cassette catalogue,
// the skip past the front matter. An unrecognised file is refused and ends the program.
void start_before_first_entry(Session& session);
// The whole start ("r", the end-of-file prompt's restart, the rewind of F5 and F6): the first
// entry after the front matter becomes current.
Next start_catalog(Session& session);
// The bookmark the first start of a run goes to (option 14 on and bookmark 1 set), or 0.
long long start_bookmark(const Session& session);

// Makes entry number `target` current (Wait when it already is, or when `target` is 0). A
// target no entry has (beyond the last, negative, with a fraction) reads on to the end.
Next jump_to_entry(Session& session, double target);

// Skips paragraphs until a heading or category change (or Esc), then draws rows 25 and 24.
void next_category(Session& session);

// The end-of-file prompt's two texts: "END OF FILE" when a plain step forward (the next entry,
// the next category, the start) met the end, "Process complete" when a driver did (a jump, the
// previous entry, a bookmark, a search, a prequel or sequel search, a rewind on the way).
enum class EndOfFileText { AfterStep, AfterDriver };
// What the user chose at the prompt: "c" continue, "r" restart, "e" end.
enum class EndOfFileChoice { Continue, Restart, End };
EndOfFileChoice end_of_file_prompt(Session& session, EndOfFileText text);
std::vector<KeyHelp> end_of_file_keys();

Next next_entry(Session& session);
Next skip_to_next_category(Session& session);
Next previous_entry(Session& session);
Next jump_prompt(Session& session);
Next restart(Session& session);
Next jump_to_bookmark(Session& session, int number);
Next set_bookmark(Session& session, int number);
Next clear_bookmark(Session& session, int number);
Next follow_reference(Session& session, int field_number);
Next edit_reference(Session& session, int field_number);
Next toggle_reference(Session& session, int field_number);

// The numeric value a typed line begins with, after leading spaces ("2.5" 2.5, "-3" -3, "x" 0).
double typed_number(std::string_view text);

}  // namespace qvl
