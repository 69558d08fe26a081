// Movement through the catalogue. A backward move starts the catalogue again, goes on from the
// nearest checkpoint a forward read recorded before the target, and parses forward from there
// with nothing drawn. Every routine may throw CatalogEnd (the command loop turns it into the
// end-of-file prompt).
#pragma once

#include <functional>

#include "session/session.h"
#include "ui/screen.h"

namespace qvl {

// The end-of-file prompt's two texts: "END OF FILE" when a plain step forward (the next entry,
// the next category, the start) met the end, "Process complete" when a driver did (a jump, the
// previous entry, a bookmark, a search, a prequel or sequel search, a rewind on the way).
enum class EndOfFileText { AfterStep, AfterDriver };

// A movement as the command loop runs it: the work, and which text the end-of-file prompt shows
// should the catalogue end inside it.
struct Move {
  std::function<Next()> run;
  EndOfFileText at_end = EndOfFileText::AfterStep;
};

// Refuses a file of no layout qvl knows: speaks why, in three texts, and ends the run with
// status 1 (ProgramExit). Start-up asks before the full-screen view starts; the catalogue start
// asks again, for a file that changed since.
[[noreturn]] void refuse_catalog(Session& session);

// The catalogue start: layout, issue header, the cassette skip past the front matter, then the
// jump to bookmark 1 (first start only, option 14) or the first entry. An unrecognised file is
// refused and ends the program. For the jump to bookmark 1 it returns Next::Jump with
// browse.jump_target set: the command loop goes on with the jump as a driver. Called by a
// driver, it is a rewind.
Next start_catalog(Session& session);

// The start as a move of its own (the first start, "r", and the end-of-file prompt's choices).
Move start_move(Session& session);

// Makes entry number session.browse.jump_target current (Wait when it already is, or is 0).
Next jump_to_entry(Session& session);

// Skips paragraphs until a heading or category change (or Esc), then draws rows 25 and 24.
void next_category(Session& session);

// The end-of-file prompt, showing `text`: "c" continue, "r" restart, "e" end. Returns the move
// chosen (for "e" one that leaves through the exit screen).
Move end_of_file_prompt(Session& session, EndOfFileText text);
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
