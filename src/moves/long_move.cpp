#include "moves/long_move.h"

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
bool reached(const Session& s, const LongMove& move, bool extracted) {
  if (move.target) return static_cast<double>(s.catalog.entry_number) == *move.target;
  return extracted && move.matches();
}

// One step forward; true when catalog.entry is the entry reached, extracted.
bool step_forward(Session& s, const LongMove& move, CandidateCursor& candidates) {
  if (move.unit == LongMove::Unit::Paragraph) {
    collect_entry(s.catalog, s.config);
    return true;
  }
  return skim_next_entry(s.catalog, s.config, candidates);
}

}  // namespace

MoveEnd run_long_move(Session& s, const LongMove& move) {
  if (move.search) s.browse.search_origin = s.catalog.entry_number;
  announce_move(s, move);
  // Esc stops the move (its start included) where it is; the watch drops what else was typed.
  EscapeWatch escape(s.console, s.clock, move.patience);
  const NoCandidates nowhere;
  CandidateCursor candidates(move.candidates != nullptr ? *move.candidates : nowhere);
  bool extracted = true;
  if (move.start) {
    move.start();
  } else {
    extracted = step_forward(s, move, candidates);
  }
  MoveEnd end = MoveEnd::Reached;
  while (!reached(s, move, extracted)) {
    if (escape.pressed()) {
      end = MoveEnd::Stopped;
      break;
    }
    extracted = step_forward(s, move, candidates);
  }
  settle_passed_over_entry(s.catalog, s.config);
  if (end == MoveEnd::Stopped) {
    if (move.stopped_entry_shown_raw) s.catalog.entry_shown_raw = true;
    if (move.search) heard::confirm(s, heard::kSearchStopped);
  }
  return end;
}

}  // namespace qvl
