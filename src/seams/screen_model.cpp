#include "seams/screen_model.h"

#include <algorithm>

#include "text/cp437.h"

namespace qvl {

void ScreenModel::clear() {
  Cell blank;
  blank.fg = fg_;
  blank.bg = bg_;
  for (auto& row : cells_) row.fill(blank);
  continues_.fill(false);
  row_ = 1;
  col_ = 1;
  wrap_pending_ = false;
  ++clear_generation_;
}

void ScreenModel::move(int row, int col) {
  row_ = std::clamp(row, 1, kScreenRows);
  col_ = std::clamp(col, 1, kScreenCols);
  wrap_pending_ = false;
}

void ScreenModel::set_colors(int fg, int bg) {
  fg_ = static_cast<std::uint8_t>(fg & 15);
  bg_ = static_cast<std::uint8_t>(bg & 15);
}

void ScreenModel::put_cell(const Cell& cell) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    continues_[row_ - 1] = true;
    next_row();
  }
  cells_[row_ - 1][col_ - 1] = cell;
  if (col_ == kScreenCols) {
    continues_[row_ - 1] = false;
    wrap_pending_ = true;
  } else {
    ++col_;
  }
}

void ScreenModel::write(std::string_view bytes) {
  Cell cell;
  cell.fg = fg_;
  cell.bg = bg_;
  for (char c : bytes) {
    cell.ch = static_cast<unsigned char>(c);
    put_cell(cell);
  }
}

void ScreenModel::write_utf8_char(std::string_view sequence) {
  if (sequence.empty()) return;
  Cell cell;
  cell.fg = fg_;
  cell.bg = bg_;
  cell.utf8 = true;
  cell.ch = static_cast<unsigned char>(sequence[0]);
  cell.utf8_tail_length = static_cast<std::uint8_t>(std::min<std::size_t>(3, sequence.size() - 1));
  for (std::size_t i = 0; i < cell.utf8_tail_length; ++i) {
    cell.utf8_tail[i] = static_cast<unsigned char>(sequence[i + 1]);
  }
  put_cell(cell);
}

void ScreenModel::line_end() {
  wrap_pending_ = false;
  next_row();
}

void ScreenModel::next_row() {
  col_ = 1;
  if (row_ < kScreenRows) {
    ++row_;
  } else {
    scroll_up();
  }
}

void ScreenModel::scroll_up() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  std::move(continues_.begin() + 1, continues_.end(), continues_.begin());
  continues_.back() = false;
  Cell blank;
  blank.fg = fg_;
  blank.bg = bg_;
  cells_.back().fill(blank);
}

std::string ScreenModel::row_bytes(int row) const {
  std::string out;
  for (const Cell& cell : cells_[row - 1]) out.push_back(static_cast<char>(cell.ch));
  return out;
}

std::string ScreenModel::row_text(int row) const {
  std::string out;
  for (const Cell& cell : cells_[row - 1]) {
    if (cell.utf8) {
      out.push_back(static_cast<char>(cell.ch));
      for (int i = 0; i < cell.utf8_tail_length; ++i) out.push_back(static_cast<char>(cell.utf8_tail[i]));
    } else {
      text::append_cp437_as_utf8(out, cell.ch);
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace qvl
