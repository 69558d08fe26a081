// The bytes a frame sends to the real terminal, built from terminfo strings rather than left to
// curses' refresh: curses sends rows top to bottom and skips cells that look unchanged, while a
// screen reader that reads the output stream must get each spoken text whole and in the order
// spoken (see plan_frame).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "seams/frame.h"

namespace qvl {

// The curses colour number of a colour of qvl's 16-colour text palette (bright ones by their
// dark twin: DOS 1 is blue and 4 is red, unlike curses).
int palette_color(int dos_color);

class TerminalOutput {
 public:
  // Reads the terminal's capabilities; call once curses has set the terminal up.
  void start();
  // The bytes that make the terminal show `frame`, given what it shows now (`shown`, null when
  // unknown), ending with the cursor at the model's cursor.
  std::string frame_bytes(const Frame& frame, const ScreenModel* shown);
  // The bytes that clear the terminal in the screen's normal colours. True in `blank_is_normal`
  // when the cleared terminal then matches a cleared screen model (a terminal that erases in
  // the current background colour).
  std::string clear_bytes(bool& blank_is_normal);
  // The bytes that clear the terminal, padding carried out (for a child's fresh screen).
  const std::string& clear_screen() const { return clear_screen_; }
  // Something else wrote to the terminal: its colours are no longer known.
  void forget_attributes() { current_attributes_ = -1; }

 private:
  void append_attributes(std::string& out, const Cell& cell);
  void append_cell(std::string& out, const Cell& cell) const;
  void append_move(std::string& out, int row, int col) const;

  std::array<std::string, 256> glyphs_;      // code page 437 byte -> the terminal's encoding
  std::array<std::string, 256> attributes_;  // fg + 16 * bg -> the strings that select them
  std::string cursor_address_;
  std::string clear_to_end_;
  std::string clear_screen_;
  bool erase_in_colour_ = false;    // erasing fills with the current background (bce)
  bool last_cell_scrolls_ = false;  // writing the bottom right cell scrolls (am without xenl)
  bool utf8_ = false;
  int current_attributes_ = -1;
};

}  // namespace qvl
