/*
 * Keeps the grid of cells a terminal would show, along with the cursor, the colours and a few
 * notes for each row. Both writers place cells through put_cell, which puts off the wrap at the
 * right edge until another character comes; next_row then moves down or scrolls. last_row_ and
 * last_col_ remember the latest character so that a combining mark can join it, and last_row_ 0
 * means there is none. printed_lines reads the grid back, joining wrapped rows into whole lines.
 */
#include "seams/screen_model.h"

#include <algorithm>

#include "text/cp437.h"

namespace qvl {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

constexpr Range kCombining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05C7}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF},
    {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x3029},   {0x3030, 0x303E}, {0x3041, 0x3096},   {0x309B, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool in_ranges(const Range (&ranges)[N], char32_t code_point) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [&](const Range& r) { return code_point >= r.first && code_point <= r.last; });
}

// The code point of one valid UTF-8 sequence.
char32_t decode(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For C3
  // A9, C3 gives 3, and 3 << 6 with 0x29 added is 0xE9.
  char32_t code_point = lead & (0x7F >> sequence.size());
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return code_point;
}

}  // namespace

int standard_char_width(char32_t code_point) {
  if (in_ranges(kCombining, code_point)) return 0;
  if (in_ranges(kWide, code_point)) return 2;
  return 1;
}

Cell ScreenModel::blank() const {
  Cell cell;
  cell.fg = fg_;
  cell.bg = bg_;
  return cell;
}

// Fills with the current colours, so set_colors must come first for a coloured page. scroll_count_
// runs on: plan_frame subtracts older readings of it.
void ScreenModel::clear() {
  for (auto& row : cells_) row.fill(blank());
  continues_.fill(false);
  for (auto& starts : text_starts_) starts.reset();
  row_ = 1;
  col_ = 1;
  wrap_pending_ = false;
  last_row_ = 0;
}

void ScreenModel::move(int row, int col) {
  row_ = std::clamp(row, 1, kScreenRows);
  col_ = std::clamp(col, 1, kScreenCols);
  wrap_pending_ = false;
  last_row_ = 0;
}

void ScreenModel::set_colors(int fg, int bg) {
  fg_ = static_cast<std::uint8_t>(fg & 15);
  bg_ = static_cast<std::uint8_t>(bg & 15);
}

// With a wrap pending on the bottom row this gives kScreenRows + 1, since the scroll that makes
// room has not happened yet.
std::pair<int, int> ScreenModel::next_cell() const {
  if (!wrap_pending_) return {row_, col_};
  return {row_ + 1, 1};
}

int ScreenModel::width_of(std::string_view sequence) const {
  return sequence.empty() ? 0 : char_width_(decode(sequence));
}

// Writing over half of a wide character leaves its other half blank, as a terminal does.
void ScreenModel::clear_wide_neighbours() {
  auto& row = cells_[row_ - 1];
  Cell& here = row[col_ - 1];
  // col_ counts from 1, so row[col_ - 2] is the cell to the left and row[col_] the one to the
  // right.
  if (here.continuation && col_ > 1) row[col_ - 2] = blank();
  if (col_ < kScreenCols && row[col_].continuation) row[col_] = blank();
  here = blank();
}

void ScreenModel::put_cell(const Cell& cell) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    continues_[row_ - 1] = true;
    next_row();
  }
  clear_wide_neighbours();
  cells_[row_ - 1][col_ - 1] = cell;
  // A text start noted here belonged to the cell's old contents; column 1 is bit 0.
  text_starts_[row_ - 1].reset(static_cast<std::size_t>(col_ - 1));
  last_row_ = row_;
  last_col_ = col_;
  ++cells_written_;
  // The cursor stays on the last column, so filling the bottom row does not scroll it. The row
  // counts as continued only once a further character really wraps.
  if (col_ == kScreenCols) {
    continues_[row_ - 1] = false;
    wrap_pending_ = true;
  } else {
    ++col_;
  }
}

// Takes each byte as one code page 437 cell; control bytes are stored too and do not move the
// cursor.
void ScreenModel::write(std::string_view bytes) {
  Cell cell = blank();
  for (char c : bytes) {
    cell.ch = static_cast<unsigned char>(c);
    put_cell(cell);
  }
}

bool ScreenModel::can_take_mark(const Cell& cell) { return cell.utf8 || (cell.ch >= 32 && cell.ch < 127); }

void ScreenModel::join_last_cell(std::string_view mark) {
  Cell& base = cells_[last_row_ - 1][last_col_ - 1];
  base.utf8 = true;  // an ASCII base reads the same as UTF-8
  // A mark is taken whole or not at all, so the tail never ends in half a sequence.
  if (base.utf8_tail_length + mark.size() > base.utf8_tail.size()) return;  // no room: dropped
  for (char c : mark) base.utf8_tail[base.utf8_tail_length++] = static_cast<unsigned char>(c);
}

void ScreenModel::write_utf8_char(std::string_view sequence) {
  if (sequence.empty()) return;
  const int width = width_of(sequence);
  // A mark joins a base it can follow: a character, not a code page 437 byte above ASCII.
  if (width == 0 && last_row_ != 0 && can_take_mark(cells_[last_row_ - 1][last_col_ - 1])) {
    join_last_cell(sequence);
    return;
  }
  // The space fills the last column and leaves a wrap pending, so both halves land on the next
  // row. With a wrap already pending the character starts there anyway.
  if (width == 2 && !wrap_pending_ && col_ == kScreenCols) write(" ");  // the terminal wraps it whole
  Cell cell = blank();
  cell.utf8 = true;
  cell.ch = static_cast<unsigned char>(sequence[0]);
  cell.utf8_tail_length = static_cast<std::uint8_t>(std::min<std::size_t>(3, sequence.size() - 1));
  for (std::size_t i = 0; i < cell.utf8_tail_length; ++i) {
    cell.utf8_tail[i] = static_cast<unsigned char>(sequence[i + 1]);
  }
  put_cell(cell);
  if (width == 2) {
    const int base_row = last_row_;
    const int base_col = last_col_;
    Cell right = blank();
    right.continuation = true;
    // The right half must come second: writing the left one blanks any continuation cell beside
    // it.
    put_cell(right);
    last_row_ = base_row;  // a mark after a wide character joins the character, not its half
    last_col_ = base_col;
  }
}

void ScreenModel::line_end() {
  // Dropping the pending wrap makes a line that exactly fills the row move down one row, not two.
  wrap_pending_ = false;
  last_row_ = 0;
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

// The row notes move with the cells, or they would describe the wrong rows. The count lets
// plan_frame find earlier text: a place noted on row 24 at count 5 is on row 22 at count 7.
void ScreenModel::scroll_up() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(blank());
  ++scroll_count_;
  std::move(continues_.begin() + 1, continues_.end(), continues_.begin());
  continues_.back() = false;
  std::move(text_starts_.begin() + 1, text_starts_.end(), text_starts_.begin());
  text_starts_.back().reset();
}

// Gives one byte for each cell, so an index is a column less one; a UTF-8 cell gives just its lead
// byte.
std::string ScreenModel::row_bytes(int row) const {
  std::string out;
  for (const Cell& cell : cells_[row - 1]) out.push_back(static_cast<char>(cell.ch));
  return out;
}

std::string ScreenModel::cell_text(const Cell& cell) {
  std::string out;
  if (cell.continuation) return out;
  if (cell.utf8) {
    out.push_back(static_cast<char>(cell.ch));
    for (int i = 0; i < cell.utf8_tail_length; ++i) out.push_back(static_cast<char>(cell.utf8_tail[i]));
  } else {
    text::append_cp437_as_utf8(out, cell.ch);
  }
  return out;
}

// Wide characters and UTF-8 make byte offsets here differ from columns.
std::string ScreenModel::row_text(int row) const {
  std::string out;
  for (const Cell& cell : cells_[row - 1]) out += cell_text(cell);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

namespace {

bool is_blank(const Cell& cell) { return !cell.utf8 && cell.ch == ' '; }

void drop_trailing_blanks(std::vector<Cell>& line) {
  while (!line.empty() && is_blank(line.back())) line.pop_back();
}

}  // namespace

// Empty rows after the last text are dropped, while those between texts stay as empty lines.
std::vector<std::vector<Cell>> printed_lines(const ScreenModel& screen) {
  int last = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!screen.row_text(row).empty()) last = row;
  }
  std::vector<std::vector<Cell>> lines;
  std::vector<Cell> line;
  bool line_has_text = false;  // something but blanks stands on the line so far
  for (int row = 1; row <= last; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = screen.cell(row, col);
      // A text start splits the row only when something stands before it; leading blanks stay as
      // the text's indent.
      if (screen.starts_text(row, col) && line_has_text) {
        drop_trailing_blanks(line);
        lines.push_back(std::move(line));
        line.clear();
        line_has_text = false;
      }
      line.push_back(cell);
      line_has_text = line_has_text || !is_blank(cell);
    }
    // The last row closes its line even if marked as continued, so no text is left behind in
    // `line`.
    if (row < last && screen.continues(row)) continue;
    drop_trailing_blanks(line);
    lines.push_back(std::move(line));
    line.clear();
    line_has_text = false;
  }
  return lines;
}

}  // namespace qvl
