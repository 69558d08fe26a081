// The 80x25 text screen qvl draws into. Rows and columns count from 1. Text written past column
// 80 continues on the next row; a line end on row 25 scrolls the screen up one row. A terminal
// (curses or headless) presents this model; nothing else draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvl {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
  unsigned char ch = ' ';  // code page 437 byte (or a UTF-8 lead byte, see `utf8_tail`)
  std::uint8_t fg = 7;     // 16-colour text palette: 0 black, 1 blue, 4 red, 7 grey, 9 light blue, 15 white
  std::uint8_t bg = 0;
  // When the cell shows a character decoded from UTF-8, its remaining bytes (up to 3).
  std::array<unsigned char, 3> utf8_tail{};
  std::uint8_t utf8_tail_length = 0;
  bool utf8 = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenModel {
 public:
  ScreenModel() { clear(); }

  // Fills the screen with spaces in the current colours and puts the cursor at row 1, column 1.
  void clear();
  void move(int row, int col);
  void set_colors(int fg, int bg);
  // Writes bytes at the cursor; each byte takes one cell. '\n' is not special here.
  void write(std::string_view bytes);
  // Writes one cell that shows a UTF-8 sequence (lead byte plus tail).
  void write_utf8_char(std::string_view sequence);
  // Cursor to column 1 of the next row; scrolls on row 25.
  void line_end();

  int row() const { return row_; }
  int col() const { return col_; }
  int fg() const { return fg_; }
  int bg() const { return bg_; }
  const Cell& cell(int row, int col) const { return cells_[row - 1][col - 1]; }
  // The row's text ran past column 80 onto the next row (so printed as text it is one line with
  // it). Writing column 80 anew takes the mark away until the text runs on again.
  bool continues(int row) const { return continues_[row - 1]; }
  // Bumped by every clear(), so a terminal knows to repaint from scratch.
  std::uint64_t clear_generation() const { return clear_generation_; }

  // Row text as code page 437 bytes (trailing spaces kept) and as UTF-8 for display and tests.
  std::string row_bytes(int row) const;
  std::string row_text(int row) const;  // UTF-8, trailing spaces removed

 private:
  void put_cell(const Cell& cell);
  void scroll_up();
  void next_row();

  std::array<std::array<Cell, kScreenCols>, kScreenRows> cells_{};
  std::array<bool, kScreenRows> continues_{};
  int row_ = 1;
  int col_ = 1;
  bool wrap_pending_ = false;  // the last write filled column 80; the next byte starts a new row
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  std::uint64_t clear_generation_ = 0;
};

}  // namespace qvl
