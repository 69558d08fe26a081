// The search menu (F3): the five categories with their terms, the highlighted one spoken.
#include "search/field_search.h"

#include <string>

#include "search/matchers.h"

namespace qvl {
namespace {

constexpr int kFirstRow = 4;  // category i stands on row kFirstRow + i
constexpr int kTermColumn = 15;
constexpr int kPromptRow = 15;
constexpr std::uint8_t kUpCode = 72;    // Up, or a plain "H"
constexpr std::uint8_t kDownCode = 80;  // Down, or a plain "P"

std::string_view category_name(int category) { return kOptionNames[category]; }

// Wraps the cursor into 1..5, redraws the rows and speaks the highlighted one.
void draw_menu_rows(Session& s) {
  int& category = s.search.category;
  if (category <= 0) category = kSearchCategoryCount;
  if (category > kSearchCategoryCount) category = 1;
  Console& console = s.console;
  for (int i = 1; i <= kSearchCategoryCount; ++i) {
    console.move(kFirstRow + i, 1);
    console.write(category_name(i));
    console.line_end();
    console.move(kFirstRow + i, kTermColumn);
    console.write(s.search.terms[i]);
    console.line_end();
  }
  console.set_colors(15, 0);
  console.move(kFirstRow + category, 1);
  console.speak(category_name(category));
  console.move(kFirstRow + category, kTermColumn);
  console.speak(s.search.terms[category]);
  console.normal_colors();
  // The next key is awaited at the start of the highlighted row, where a screen reader that
  // follows the cursor reads the whole item (and a braille window shows its name).
  console.move(kFirstRow + category, 1);
}

void draw_menu(Session& s) {
  s.console.clear_screen();
  s.console.move(1, 5);
  s.console.speak("SEARCH MENU");
  draw_menu_rows(s);
}

// "=" keeps the term as it was; an empty line clears it; anything else is taken as typed.
void edit_term(Session& s) {
  const int category = s.search.category;
  std::string& term = s.search.terms[category];
  const std::string remembered = term;
  const std::string_view name = category_name(category);
  s.console.move(kPromptRow, 1);
  s.console.speak(std::string(name) + " SEARCH: ");
  s.console.move(kPromptRow, static_cast<int>(name.size()) + 10);
  const std::string typed = s.console.read_line();
  term = typed == "=" ? remembered : typed;
}

}  // namespace

Next open_search_menu(Session& s) {
  if (s.search.category == 0) s.search.category = 1;
  draw_menu(s);
  for (;;) {
    const Key key = s.console.wait_key();
    if (key.is_plain(keys::kEnter) || key.is_plain(keys::kSpace)) {
      edit_term(s);
      draw_menu(s);
    } else if (key.is_plain(keys::kEsc)) {
      const int category = s.search.category;
      const std::string& term = s.search.terms[category];
      if (!term.empty()) {
        // Shown on the entry screen but not spoken: the user has just heard the term.
        s.info.message = std::string(category_name(category)) + ": " + term;
        s.info.pending = false;
      }
      return Next::Redraw;
    } else if (key.code == kUpCode) {
      --s.search.category;
      draw_menu_rows(s);
    } else if (key.code == kDownCode) {
      ++s.search.category;
      draw_menu_rows(s);
    }
  }
}

}  // namespace qvl
