// Movement through the catalogue. A backward move starts the catalogue again, goes on from the
// nearest checkpoint a forward read recorded before the target, and parses forward from there
// with nothing drawn (scan_in_progress). Every routine may throw CatalogEnd
// (the command loop turns it into the end-of-file prompt).
#pragma once

#include "session/session.h"

namespace qvl {

// The catalogue start: layout, issue header, the cassette skip past the front matter, then the
// jump to bookmark 1 (first start only, option 14) or the first entry. An unrecognised file is
// refused and ends the program. With scan_in_progress set it is a rewind.
Next start_catalog(Session& session);

// Makes entry number session.browse.jump_target current (Wait when it already is, or is 0).
Next jump_to_entry(Session& session);

// Skips paragraphs until a heading or category change (or Esc), then draws rows 25 and 24.
void next_category(Session& session);

// The end-of-file prompt: "c" continue, "r" restart, "e" end.
Next end_of_file_prompt(Session& session);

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
