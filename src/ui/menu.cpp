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

std::string row_with_value(std::string_view item, int value_col, std::string_view value) {
  std::string row(item);
  if (row.size() < static_cast<std::size_t>(value_col - 1))
    row.resize(static_cast<std::size_t>(value_col - 1), ' ');
  return row + std::string(value);
}

void rest_on(Console& console, int row) { console.move(row, 1); }

}  // namespace qvl::menu
