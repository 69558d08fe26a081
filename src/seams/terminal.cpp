/*
 * Words the message for a terminal too small for the screen model, wraps it to the width there is,
 * and tests for the keys that leave; the wrapped lines are cut from the one-piece text, so both
 * forms say the same.
 */
#include "seams/terminal.h"

#include <algorithm>

#include "seams/screen_model.h"

namespace qvl {

std::string too_small_text(int cols, int rows) {
  return "the terminal is " + std::to_string(cols) + " by " + std::to_string(rows) + "; qvl needs " +
         std::to_string(kScreenCols) + " by " + std::to_string(kScreenRows) + ". Esc leaves.";
}

std::vector<std::string> too_small_lines(int cols, int rows) {
  const std::string text = too_small_text(cols, rows);
  // A width of zero or less counts as 1, since each pass must take at least one byte for the loop
  // to end.
  const std::size_t width = cols > 0 ? static_cast<std::size_t>(cols) : 1;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.size(), start + width);
    // The search begins at `end` itself, so a word that exactly fills the line stays whole: at 12
    // columns the first line is "the terminal", at 10 just "the".
    if (end < text.size()) {
      // Break at the last space that lets the line fit; a word wider than the line is cut.
      const std::size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > start) end = space;
    }
    lines.push_back(text.substr(start, end - start));
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  return lines;
}

bool leaves_size_screen(Key key) {
  return key.is_plain(keys::kEsc) || key.is_plain(keys::kCtrlC) || key.is_plain('q') || key.is_plain('Q');
}

}  // namespace qvl
