// The search menu (F3): the five categories with their terms, the highlighted one spoken.
#include "search/field_search.h"

#include <string>

#include "search/matchers.h"
#include "ui/line_input.h"
#include "ui/menu.h"

namespace qvl {
namespace {

constexpr int kFirstRow = 4;  // category i stands on row kFirstRow + i
constexpr int kTermColumn = 15;
constexpr int kPromptRow = 15;

std::string_view category_name(int category) { return kOptionNames[category]; }

// Wraps the cursor into 1..5, redraws the rows and speaks the highlighted one.
void draw_menu_rows(Session& s) {
  int& category = s.search.category;
  menu::wrap(category, 1, kSearchCategoryCount);
  Console& console = s.console;
  for (int i = 1; i <= kSearchCategoryCount; ++i) {
    console.move(kFirstRow + i, 1);
    console.write(category_name(i));
    console.line_end();
    console.move(kFirstRow + i, kTermColumn);
    console.write(s.search.terms[i]);
    console.line_end();
  }
  menu::use_highlight(console);
  console.move(kFirstRow + category, 1);
  console.speak(category_name(category));
  console.move(kFirstRow + category, kTermColumn);
  console.speak(s.search.terms[category]);
  console.normal_colors();
  menu::rest_on(console, kFirstRow + category);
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
  const std::string typed = read_line(s.console);
  term = typed == "=" ? remembered : typed;
}

// Esc: back to the entry screen, which shows the chosen category and its term on row 24.
Step leave_menu(Session& s) {
  const int category = s.search.category;
  const std::string& term = s.search.terms[category];
  if (!term.empty()) {
    // Shown on the entry screen but not spoken: the user has just heard the term.
    s.info.message = std::string(category_name(category)) + ": " + term;
    s.info.pending = false;
  }
  return Step::close(Next::Redraw);
}

Screen search_menu(Session& s) {
  auto edit = [&s] {
    edit_term(s);
    draw_menu(s);
    return Step::stay();
  };
  Screen screen{"SEARCH MENU", [&s] { draw_menu(s); },
                {ScreenKey{Key::plain(keys::kEnter), "Enter", "edit the search term", edit},
                 ScreenKey{Key::plain(keys::kSpace), "Space", "edit the search term", edit},
                 menu::esc_key("back to the entry", [&s] { return leave_menu(s); })},
                nullptr};
  // Only the key's code counts here, so the plain H and P move the highlight as well.
  for (ScreenKey& key : menu::up_down_keys(s.search.category, [&s] { draw_menu_rows(s); },
                                           KeyMatch::CodeOnly, "choose the field")) {
    screen.keys.push_back(std::move(key));
  }
  return screen;
}

}  // namespace

Next open_search_menu(Session& s) {
  if (s.search.category == 0) s.search.category = 1;
  return run_screen(s.console, search_menu(s));
}

}  // namespace qvl
