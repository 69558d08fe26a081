#include "moves/long_move.h"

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

// One step forward; true when catalog.entry is the entry reached, extracted.
bool step_forward(CatalogState& catalog, const Config& config, const LongMove& move,
                  CandidateCursor& candidates) {
  if (move.unit == LongMove::Unit::Paragraph) {
    collect_entry(catalog, config);
    return true;
  }
  return skim_next_entry(catalog, config, candidates);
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
    extracted = step_forward(catalog, s.config, move, candidates);
  }
  MoveEnd end = MoveEnd::Reached;
  while (!reached(catalog, move, extracted)) {
    if (escape.pressed()) {
      end = MoveEnd::Stopped;
      break;
    }
    extracted = step_forward(catalog, s.config, move, candidates);
  }
  settle_passed_over_entry(catalog, s.config);
  if (end == MoveEnd::Stopped) {
    if (move.stopped_entry_shown_raw) catalog.entry_shown_raw = true;
    if (move.search) heard::confirm(s, heard::kSearchStopped);
  }
  return end;
}

}  // namespace qvl
