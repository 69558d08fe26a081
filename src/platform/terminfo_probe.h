// What the terminal description (terminfo, named by TERM) says about the terminal qvl runs in,
// asked without starting curses: whether it can move the cursor, and how it sets colours for
// text printed after the full-screen view has ended.
#pragma once

#include <string>

namespace qvl {

// Empty when the terminal can address the cursor; otherwise one sentence saying what qvl needs.
std::string cursor_addressing_refusal();

// The sequences that set ANSI colour numbers 0..7 (bright: the high-intensity foreground) and
// that reset the attributes; both empty when the terminal description has no colours.
std::string text_color_sequence(int ansi_fg, bool bright, int ansi_bg);
std::string reset_attributes_sequence();
// Clears from the cursor to the end of its line (what the terminal showed there before); empty
// when the terminal cannot.
std::string clear_to_line_end_sequence();

}  // namespace qvl
