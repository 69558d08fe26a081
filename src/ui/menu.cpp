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

std::vector<ScreenKey> up_down_keys(int& cursor, std::function<void()> redraw, KeyMatch match,
                                    std::string_view help) {
  auto move_by = [&cursor, redraw](int delta) {
    return [&cursor, redraw, delta] {
      cursor += delta;
      redraw();
      return Step::stay();
    };
  };
  return {ScreenKey{Key::scan(scan::kUp), "Up", help, move_by(-1), match},
          ScreenKey{Key::scan(scan::kDown), "Down", help, move_by(1), match}};
}

ScreenKey esc_key(std::string_view help, std::function<Step()> leave) {
  return ScreenKey{Key::plain(keys::kEsc), "Esc", help, std::move(leave)};
}

}  // namespace qvl::menu
