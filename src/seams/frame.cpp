#include "seams/frame.h"

#include <array>

namespace qvl {
namespace {

constexpr int kNobody = -1;
// Unchanged cells between two changed ones that are sent along rather than moved over: a move
// costs more bytes than this many cells.
constexpr int kBridgedGap = 4;

using Owners = std::array<std::array<int, kScreenCols>, kScreenRows>;

Owners owners_of(const Frame& frame) {
  Owners owners;
  for (auto& row : owners) row.fill(kNobody);
  for (std::size_t i = 0; i < frame.spoken.size(); ++i) {
    const SpokenPlace& place = frame.spoken[i];
    const std::uint64_t scrolled = frame.screen.scroll_count() - place.scroll_count;
    std::int64_t row = place.row - static_cast<std::int64_t>(scrolled);
    int col = place.col;
    for (std::uint64_t n = 0; n < place.cells; ++n) {
      if (row >= 1 && row <= kScreenRows) owners[row - 1][col - 1] = static_cast<int>(i);
      if (++col > kScreenCols) {
        col = 1;
        ++row;
      }
    }
  }
  return owners;
}

// Consecutive cells of `row` for which `take` holds, as runs; gaps of at most `bridge` cells
// for which `bridgeable` holds are sent along.
template <typename Take, typename Bridgeable>
void add_runs(std::vector<SentRun>& runs, int row, bool spoken, int bridge, Take take,
              Bridgeable bridgeable) {
  int col = 1;
  while (col <= kScreenCols) {
    if (!take(col)) {
      ++col;
      continue;
    }
    SentRun run{row, col, 0, spoken};
    int end = col;  // one past the last taken cell
    while (end <= kScreenCols) {
      if (take(end)) {
        ++end;
        continue;
      }
      int gap_end = end;
      while (gap_end <= kScreenCols && gap_end - end < bridge && !take(gap_end) && bridgeable(gap_end))
        ++gap_end;
      if (gap_end <= kScreenCols && gap_end > end && take(gap_end)) {
        end = gap_end;
      } else {
        break;
      }
    }
    run.cells = end - col;
    runs.push_back(run);
    col = end;
  }
}

}  // namespace

std::vector<SentRun> plan_frame(const Frame& frame, const ScreenModel* shown) {
  const Owners owners = owners_of(frame);
  std::vector<SentRun> runs;
  // Each spoken text in turn, row by row when it wrapped.
  auto add_spoken = [&] {
    for (std::size_t i = 0; i < frame.spoken.size(); ++i) {
      const int piece = static_cast<int>(i);
      for (int row = 1; row <= kScreenRows; ++row) {
        auto& line = owners[row - 1];
        add_runs(
            runs, row, true, 0, [&](int col) { return line[col - 1] == piece; }, [](int) { return false; });
      }
    }
  };
  const ScreenModel& screen = frame.screen;
  auto add_changed = [&] {
    for (int row = 1; row <= kScreenRows; ++row) {
      auto& line = owners[row - 1];
      auto changed = [&](int col) {
        if (line[col - 1] != kNobody) return false;
        return shown == nullptr || !(shown->cell(row, col) == screen.cell(row, col));
      };
      auto unspoken = [&](int col) { return line[col - 1] == kNobody; };
      add_runs(runs, row, false, kBridgedGap, changed, unspoken);
    }
  };
  if (frame.changed_in_place) {
    add_changed();
    add_spoken();
  } else {
    add_spoken();
    add_changed();
  }
  return runs;
}

}  // namespace qvl
