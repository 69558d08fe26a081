// The 80x25 text screen qvl draws into. Rows and columns count from 1. Text written past column
// 80 continues on the next row; a line end on row 25 scrolls the screen up one row. A terminal
// (curses or headless) presents this model; nothing else draws.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvl {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// How many cells a character takes on the terminal: 2 for a wide one, 0 for a combining mark
// (it joins the character before it), 1 otherwise. The terminal supplies it, so the grid of the
// model is the grid the terminal shows.
using CharWidth = int (*)(char32_t);
// The widths of Unicode's East Asian wide and fullwidth ranges and of its combining marks; what
// a terminal that has no width table of its own (the test harness) uses.
int standard_char_width(char32_t code_point);

struct Cell {
  unsigned char ch = ' ';  // code page 437 byte (or a UTF-8 lead byte, see `utf8_tail`)
  std::uint8_t fg = 7;     // 16-colour text palette: 0 black, 1 blue, 4 red, 7 grey, 9 light blue, 15 white
  std::uint8_t bg = 0;
  // When the cell shows a character decoded from UTF-8, its remaining bytes, followed by those of
  // the combining marks that joined it (as many as fit).
  std::array<unsigned char, 10> utf8_tail{};
  std::uint8_t utf8_tail_length = 0;
  bool utf8 = false;
  // The right half of a wide character in the cell before it: the terminal draws nothing here.
  bool continuation = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenModel {
 public:
  ScreenModel() { clear(); }

  // Fills the screen with spaces in the current colours and puts the cursor at row 1, column 1.
  void clear();
  void move(int row, int col);
  void set_colors(int fg, int bg);
  void set_char_width(CharWidth width) { char_width_ = width; }
  // The cells one UTF-8 sequence takes (0, 1 or 2).
  int width_of(std::string_view sequence) const;
  // Writes bytes at the cursor; each byte takes one cell. '\n' is not special here.
  void write(std::string_view bytes);
  // Writes one character given as a UTF-8 sequence (lead byte plus tail): one cell, two for a
  // wide character, none for a combining mark, which joins the cell written last.
  void write_utf8_char(std::string_view sequence);
  // Cursor to column 1 of the next row; scrolls on row 25.
  void line_end();

  int row() const { return row_; }
  int col() const { return col_; }
  int fg() const { return fg_; }
  int bg() const { return bg_; }
  const Cell& cell(int row, int col) const { return cells_[row - 1][col - 1]; }
  // Bumped by every scroll, so a place recorded before it can be followed up the screen.
  std::uint64_t scroll_count() const { return scroll_count_; }
  // Cells written so far (a wide character counts two): what a text took is the difference.
  std::uint64_t cells_written() const { return cells_written_; }
  // Where the next written cell goes, with the row a pending wrap moves it to (26, below the
  // screen, when that wrap scrolls: after the scroll it is row 25).
  std::pair<int, int> next_cell() const;
  // The row's text ran past column 80 onto the next row (so printed as text it is one line with
  // it). Writing column 80 anew takes the mark away until the text runs on again.
  bool continues(int row) const { return continues_[row - 1]; }
  // A spoken text begins in this cell (the console marks it after drawing the text). Writing the
  // cell anew takes the mark away; marks scroll with their rows.
  void mark_text_start(int row, int col) { text_starts_[row - 1].set(static_cast<std::size_t>(col - 1)); }
  bool starts_text(int row, int col) const {
    return text_starts_[row - 1].test(static_cast<std::size_t>(col - 1));
  }

  // Row text as code page 437 bytes (trailing spaces kept) and as UTF-8 for display and tests.
  std::string row_bytes(int row) const;
  std::string row_text(int row) const;  // UTF-8, trailing spaces removed
  // One cell's character as UTF-8 (lead, tail and joined marks); empty for a continuation cell.
  static std::string cell_text(const Cell& cell);

 private:
  Cell blank() const;
  void put_cell(const Cell& cell);
  static bool can_take_mark(const Cell& cell);
  void join_last_cell(std::string_view mark);
  void clear_wide_neighbours();
  void scroll_up();
  void next_row();

  std::array<std::array<Cell, kScreenCols>, kScreenRows> cells_{};
  std::array<bool, kScreenRows> continues_{};
  std::array<std::bitset<kScreenCols>, kScreenRows> text_starts_{};
  int row_ = 1;
  int col_ = 1;
  bool wrap_pending_ = false;  // the last write filled column 80; the next byte starts a new row
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  std::uint64_t scroll_count_ = 0;
  std::uint64_t cells_written_ = 0;
  // The cell a combining mark joins: the last one written, until the cursor is moved.
  int last_row_ = 0;
  int last_col_ = 0;
  CharWidth char_width_ = standard_char_width;
};

// The screen as the lines of text it leaves on the terminal when qvl ends (a refusal, the exit
// screen), up to its last row that is not blank, each line without its trailing blanks. A row
// whose text ran on past column 80 is one line with the next, so a wider terminal or a pipe
// wraps it whole; a spoken text that begins after other text of its line begins a line of its
// own, so texts drawn side by side (a refusal and the usage text after it) are read back apart.
std::vector<std::vector<Cell>> printed_lines(const ScreenModel& screen);

}  // namespace qvl
