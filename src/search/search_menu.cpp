// The search menu (F3): the five categories with their terms, the highlighted one spoken.
#include <array>
#include <optional>
#include <string>

#include "search/field_search.h"
#include "search/matchers.h"
#include "session/heard.h"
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
    // The blanks between name and term too, so none keeps the highlight when it moves on.
    console.move(kFirstRow + i, 1);
    console.write(menu::row_with_value(category_name(i), kTermColumn, {}));
    console.line_end();
    console.move(kFirstRow + i, kTermColumn);
    console.write(s.search.terms[i]);
    console.line_end();
  }
  menu::use_highlight(console);
  console.move(kFirstRow + category, 1);
  const std::string& term = s.search.terms[category];
  if (heard::on(s)) {
    // The category and its term are one text, seen and heard whole.
    const std::string row = term.empty() ? std::string(category_name(category))
                                         : menu::row_with_value(category_name(category), kTermColumn, term);
    console.speak_as(row, heard::item_and_value(s, category_name(category), term));
  } else {
    console.speak(category_name(category));
    console.move(kFirstRow + category, kTermColumn);
    console.speak(term);
  }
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
  const std::optional<std::string> typed = read_line(s.console, heard::typed_keys(s));
  if (!typed) {
    heard::confirm(s, heard::kCancelled);  // the term stays exactly as it was
    return;
  }
  term = *typed == "=" ? remembered : *typed;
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

Step edit(Session& s) {
  edit_term(s);
  draw_menu(s);
  return Step::stay();
}

Step move_highlight(Session& s, int delta) {
  s.search.category += delta;
  draw_menu_rows(s);
  return Step::stay();
}

// Only the key's code counts for Up and Down, so the plain H and P move the highlight as well.
constexpr std::array<KeyRow<Session>, 5> kKeys{{
    {Key::scan(scan::kUp), "Up", "the field above", [](Session& s) { return move_highlight(s, -1); },
     KeyMatch::CodeOnly},
    {Key::scan(scan::kDown), "Down", "the field below", [](Session& s) { return move_highlight(s, 1); },
     KeyMatch::CodeOnly},
    {Key::plain(keys::kEnter), "Enter", "edit the term of the highlighted field", edit},
    {Key::plain(keys::kSpace), "Space", "edit the term of the highlighted field", edit},
    {Key::plain(keys::kEsc), "Esc", "back to the entry", leave_menu},
}};

}  // namespace

Next open_search_menu(Session& s) {
  if (s.search.category == 0) s.search.category = 1;
  return run_screen(s.console,
                    Screen{"SEARCH MENU", [&s] { draw_menu(s); }, bind_keys<Session>(s, kKeys), nullptr});
}

std::vector<KeyHelp> search_menu_keys() { return help_of<Session>(kKeys); }

}  // namespace qvl
