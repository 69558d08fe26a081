// The entry screen: rows 25 and 24, then the entry parsed (fields, prequel and sequel,
// annotation) or raw (its lines as they stand), speaking what the options choose.
#pragma once

#include "session/session.h"

namespace qvl {

// Clears the screen and draws the whole entry screen for the current entry.
void show_entry(Session& session);

// The parsed form; shortens fields 1 to 4 in place (one trailing period per drawing, 79
// characters), which later output of the entry writes too.
void draw_parsed_entry(Session& session);
void draw_raw_entry(Session& session);

}  // namespace qvl
