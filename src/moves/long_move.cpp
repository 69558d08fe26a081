#include "moves/long_move.h"

#include <algorithm>
#include <optional>

#include "console/escape_watch.h"
#include "session/heard.h"

namespace qvl {
namespace {

void announce_move(Session& s, const LongMove& move) {
  if (move.announcement.empty()) return;
  if (!move.announced_at_once) {
    s.info.post(move.announcement);
    return;
  }
  announce(s, move.announcement);
  // Seen at once also when it is not spoken: nothing else is drawn until the move ends.
  s.console.present();
}

// Whether the entry the move is at now is what it looks for. A search's test needs the fields, so
// it is not asked of an entry passed over: most entries of a search are, and stay unasked.
bool reached(const CatalogState& catalog, const LongMove& move, bool extracted) {
  if (move.target) return static_cast<double>(catalog.entry_number) == *move.target;
  return extracted && move.matches();
}

// The entries the next step may pass over: up to where the watch reads the clock next (so that
// it looks at the keyboard after the same entries as it would entry by entry), and no further
// than the target, when the move has one it can reach. A run of entries costs the driver one call.
long long entries_for_next_step(const CatalogState& catalog, const LongMove& move,
                                const EscapeWatch& escape) {
  const long long until_look = escape.entries_before_next_look();
  if (move.target) {
    const double ahead = *move.target - static_cast<double>(catalog.entry_number);
    if (ahead >= 1 && ahead < static_cast<double>(until_look)) return static_cast<long long>(ahead);
  }
  return until_look;
}

// One step forward, passing over at most `entries` entries; true when catalog.entry is the entry
// reached, extracted.
bool step_forward(CatalogState& catalog, const Config& config, const LongMove& move,
                  CandidateCursor& candidates, long long entries) {
  if (move.unit == LongMove::Unit::Paragraph) {
    collect_entry(catalog, config);
    return true;
  }
  return skim_entries(catalog, config, candidates, entries);
}

}  // namespace

MoveEnd run_long_move(Session& s, const LongMove& move) {
  CatalogState& catalog = move.catalog != nullptr ? *move.catalog : s.catalog;
  if (move.search && &catalog == &s.catalog) s.browse.search_origin = catalog.entry_number;
  announce_move(s, move);
  // Esc stops the move (its start included) where it is; the watch drops what else was typed.
  std::optional<EscapeWatch> own_watch;
  EscapeWatch& escape =
      move.escape != nullptr ? *move.escape : own_watch.emplace(s.console, s.clock, move.patience);
  const NoCandidates nowhere;
  CandidateCursor candidates(move.candidates != nullptr ? *move.candidates : nowhere);
  bool extracted = true;
  if (move.start) {
    move.start();
  } else {
    // One entry first: the keyboard is asked after the first entry the move examines.
    extracted = step_forward(catalog, s.config, move, candidates, 1);
  }
  MoveEnd end = MoveEnd::Reached;
  long long examined = 1;
  while (!reached(catalog, move, extracted)) {
    if (escape.pressed(examined)) {
      end = MoveEnd::Stopped;
      break;
    }
    const long long before = catalog.entry_number;
    extracted =
        step_forward(catalog, s.config, move, candidates, entries_for_next_step(catalog, move, escape));
    examined = std::max(catalog.entry_number - before, 1LL);
  }
  settle_passed_over_entry(catalog, s.config);
  if (end == MoveEnd::Stopped) {
    if (move.stopped_entry_shown_raw) catalog.entry_shown_raw = true;
    if (move.search) heard::confirm(s, heard::kSearchStopped);
  }
  return end;
}

}  // namespace qvl
