// The one driver of qvl's long moves: the jumps (j, PgUp, the bookmarks, "c" at the end-of-file
// prompt, bookmark 1 at the start), the category skip ("c", and the cassette catalogue's skip
// past its front matter), the field search (F4), the auto-search ("a") and the prequel and
// sequel searches (F5, F6). A move says what it looks for; the driver does the rest, the same way
// for all of them: where a search began, row 24 while it runs, the Esc watch, the skip from one
// candidate to the next, the entry passed over settled when the move ends, the raw display and
// "search stopped" when Esc stops a search, and the keys typed meanwhile dropped.
//
// Nothing is drawn while a move runs but its announcement. The catalogue's end, met on the way
// (the move's own rewind included), is thrown as CatalogEnd with the last entry reached settled;
// the command loop turns it into the end-of-file prompt (the shelf's search, into the next
// issue).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "catalog/catalog.h"
#include "console/escape_watch.h"
#include "session/session.h"

namespace qvl {

struct LongMove {
  // The catalogue the move runs over: the session's own unless given (the shelf's search runs
  // over each of its issues in turn, none of them the session's).
  CatalogState* catalog = nullptr;
  // How the move goes forward: entry by entry, each passed over unextracted unless its bytes hold
  // a candidate (skim_next_entry), or paragraph by paragraph, each read whole (the category skip,
  // which stops at the paragraph whose first line is a heading or category).
  enum class Unit { Entry, Paragraph };
  Unit unit = Unit::Entry;
  // Where an entry's bytes could hold what the move looks for (Unit::Entry). None: every entry is
  // only counted (a jump, which looks at entry numbers alone).
  const CandidateFinder* candidates = nullptr;
  // What the move looks for, asked after its start and after each step: the entry numbered
  // `target` (a jump; every entry counts, passed over or not), or else an entry that `matches`,
  // which is asked only of an entry whose fields are there (extracted, or after a paragraph).
  std::optional<double> target;
  std::function<bool()> matches;
  // The move's own start (a rewind), after which the entry it leaves current is asked first.
  // Without one the move starts after the current entry, which is never asked (F4 and "a" begin
  // with the entry after it).
  std::function<void()> start;
  // A search records where it began ("c" at the end-of-file prompt goes back there; only in the
  // session's own catalogue) and, stopped by Esc, says "search stopped". A jump or a skip does
  // neither.
  bool search = false;
  // Row 24 while the move runs (none when empty): drawn at once, spoken under option 7, and sent
  // to the terminal before the first step; or, `announced_at_once` false, only posted, for the
  // entry screen drawn when the move ends (F5 and F6).
  std::string announcement;
  bool announced_at_once = true;
  // The entry Esc stops the move at is shown as its raw lines: it is no match (F4 and "a").
  bool stopped_entry_shown_raw = false;
  // How long the move may run before the keyboard is first asked. A quicker move (a jump over a
  // few entries) is no long move: keys typed ahead are left to the key loop.
  std::chrono::milliseconds patience{};
  // The watch of the longer work the move is a part of (the shelf's search, one move per hit),
  // which keeps watching between its moves and drops the keys typed meanwhile only when that
  // work ends; none: the move watches on its own, as `patience` says.
  EscapeWatch* escape = nullptr;
};

enum class MoveEnd { Reached, Stopped };

// Runs `move` until it reaches what it looks for or Esc stops it.
MoveEnd run_long_move(Session& session, const LongMove& move);

}  // namespace qvl
