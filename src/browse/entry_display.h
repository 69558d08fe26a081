// The entry screen: rows 25 and 24, then the entry parsed (fields, prequel and sequel,
// annotation) or raw (its lines as they stand), speaking what the options choose.
#pragma once

#include "catalog/entry.h"
#include "session/session.h"

namespace qvl {

// Clears the screen and draws the whole entry screen for the current entry: parsed (option 10,
// an entry whose fields were extracted, not one a stopped search left raw) after
// fit_for_display, otherwise raw, which changes nothing of the entry.
void show_entry(Session& session);

// Fits fields 1 to 4 (number, title, author, narrator) for the parsed display, in place: a final
// "." dropped, then cut to 79 bytes (79 bytes at most, whole characters, in a UTF-8 catalogue).
// Each drawing of the same entry drops one more final "."; the cut holds once made. What `w`,
// `i`, `l` and Ctrl-A/Ctrl-N write later is the fitted text: the entry is changed, not a copy.
void fit_for_display(Entry& entry, bool utf8_text);

}  // namespace qvl
