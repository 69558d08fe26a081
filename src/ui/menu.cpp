#include "ui/menu.h"

namespace qvl::menu {

void wrap(int& cursor, int first, int last) {
  if (cursor < first) cursor = last;
  if (cursor > last) cursor = first;
}

void use_highlight(Console& console) { console.set_colors(kHighlightFg, kHighlightBg); }

void speak_highlighted(Console& console, int row, int col, std::string_view text) {
  use_highlight(console);
  console.move(row, col);
  console.speak_within_row(text);
  console.normal_colors();
}

void rest_on(Console& console, int row) { console.move(row, 1); }

}  // namespace qvl::menu
