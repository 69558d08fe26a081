// What one presented frame sends to the terminal. A screen reader that reads the output stream
// (Speakup) hears each text as it arrives, so a frame sends the texts spoken since the last frame
// each whole and in the order spoken, even where the terminal already shows the same text, and
// the other cells that changed; nothing else. On a screen drawn anew the spoken texts lead and
// the rest of the page follows them. On a screen changed in place (a menu move, a prompt, a
// message on row 24) the changed cells lead, for they are what the change took away or left as
// it was (the item the highlight left), and the spoken texts follow: the stream ends with what
// the speech says last, where the cursor rests.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "seams/screen_model.h"

namespace qvl {

// The cells a spoken text was drawn into: `cells` cells in reading order from row, col, as the
// screen stood at `scroll_count` (a later scroll moves them up).
struct SpokenPlace {
  int row = 1;
  int col = 1;
  std::uint64_t cells = 0;
  std::uint64_t scroll_count = 0;
};

struct Frame {
  const ScreenModel& screen;
  std::span<const SpokenPlace> spoken;  // in the order spoken
  bool changed_in_place = false;        // the screen was not cleared since the last frame
};

// Cells of one row sent together: `cells` cells from row, col.
struct SentRun {
  int row = 1;
  int col = 1;
  int cells = 0;
  bool spoken = false;  // part of a spoken text (else a changed cell)
  friend bool operator==(const SentRun&, const SentRun&) = default;
};

// The runs to send for `frame`, in sending order, given what the terminal shows now (`shown`;
// nothing known, after a clear of the terminal, when null). A cell is sent at most once; a cell
// of a spoken text belongs to the last text spoken over it.
std::vector<SentRun> plan_frame(const Frame& frame, const ScreenModel* shown);

}  // namespace qvl
