// Opening an issue from the shelf: the file read again and opened as if it had been named on the
// command line (its own bookmarks by its file name, the same append and export files, the same
// screens, speech and start, bookmark 1 under option 14), run until the user leaves it, and the
// shelf's own state put back: the screen's text read as UTF-8, the search terms in it. What the
// run keeps across issues is the session's as ever: the options and lists, the search terms, the
// books written ("*") and the counts of the file information screen.
//
// The unsaved bookmarks question: under option 18, Esc in an issue whose bookmarks changed asks
// before going back to the shelf, as it asks before ending qvl ("b" saves and goes back, Esc goes
// back without them, any other key stays in the issue): back on the shelf they would be lost,
// since an issue opened again loads its bookmarks from qvl.mrk.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "seams/keys.h"
#include "session/session.h"
#include "shelf/shelf_list.h"

namespace qvl {

// How the issue begins: as opened alone, or at a hit of the shelf's search (its entry, with a
// message for row 24 of the first screen: the auto-search term that hit, as "a" shows it).
struct IssueStart {
  std::optional<long long> entry;
  std::string message;
};

// Opens issue `index` of the shelf and runs it until the user leaves it; returns false, with a
// beep and row 24 saying why, when it cannot be read or is no catalogue now (its row then says
// so too). The shelf's screen is to be drawn again afterwards either way.
bool visit_issue(Session& session, Shelf& shelf, std::size_t index, const IssueOpener& open,
                 const IssueStart& start);

// The console and the terminal taking text as UTF-8 or as code page 437, with the search terms
// made over into it.
void use_text_encoding(Session& session, bool utf8);

// A failure the user must know of: a beep, then row 24 (spoken under option 7, and under option
// 18 also with option 7 off).
void tell_failure(Session& session, std::string text);

// What a search came to: row 24, heard under option 18 as a result (else as option 7 says).
void tell_result(Session& session, std::string_view text);

// A key the shelf's screens bind to nothing, answered under option 18 as the entry screen
// answers it ("z: no action, F1 for help"); the bytes of a UTF-8 character are let pass.
void answer_unbound_key(Session& session, Key key);

}  // namespace qvl
