/*
 * Shows a list of issues and turns keys into moves of the highlight, visits to an issue, searches
 * or other screens. run_shelf owns the view and hands run_screen its draw, the keys of kKeys bound
 * to it, and an answer for unbound keys. Each bound key but Esc gives Step::stay, so the shelf
 * runs until Esc closes it and the exit screen follows. draw starts from a cleared screen, so a
 * message for row 24 has to come after it.
 */
#include "shelf/shelf_screen.h"

#include <array>
#include <string>

#include "doors/doors.h"
#include "info/info_screens.h"
#include "search/field_search.h"
#include "session/heard.h"
#include "settings/config_editor.h"
#include "shelf/issue_visit.h"
#include "shelf/results_screen.h"
#include "ui/menu.h"

namespace qvl {
namespace {

constexpr std::string_view kKeyLine =
    "[Enter] Open  [F3] Search menu  [F4] Search all  [a] Auto-search  [Esc] End";

// Must stay where it was built: the callback in list_ holds `this` and reads shelf_ through it.
class ShelfScreen {
 public:
  ShelfScreen(Session& s, Shelf shelf, const IssueOpener& open)
      : s_(s),
        shelf_(std::move(shelf)),
        open_(open),
        list_(shelf_layout::kFirstListRow, shelf_layout::kRowsPerPage,
              [this](int row) { return shelf_.row(row); }) {
    list_.set_count(shelf_.row_count());
  }

  // The whole screen anew, the highlight where it was, row 24 with what waits for it.
  void draw() {
    shelf_layout::open_list_screen(s_, heard::shelf_title(shelf_.catalogue_count()), kKeyLine);
    draw_info_line(s_);
    // Counted again at each draw, so the list follows shelf_.row_count() if that has changed.
    list_.set_count(shelf_.row_count());
    list_.draw(s_.console);
  }

  Step open_highlighted() {
    const auto row = static_cast<std::size_t>(list_.highlighted());
    // Only rows below issues.size() stand for an issue: with 5 issues, row 5 is refused with the
    // names passed over. A negative highlight becomes a huge number in the cast and is refused
    // too.
    if (row >= shelf_.issues.size()) {
      heard::refuse(s_, "not catalogues: " + passed_over_names());
      return rest();
    }
    if (visit_issue(s_, shelf_, row, open_, IssueStart{})) {
      draw();
    } else {
      list_.refresh(s_.console);  // the row says now why, as row 24 does
    }
    return Step::stay();
  }

  Step search_all(ShelfSearch::Kind kind) {
    // ShelfSearch must not be made with an empty term or list, so both kinds are checked before
    // search_shelf; a refusal leaves the screen undrawn.
    if (kind == ShelfSearch::Kind::Field && s_.search.terms[s_.search.category].empty()) {
      heard::refuse(s_, heard::kNoSearchTerm);
      return rest();
    }
    if (kind == ShelfSearch::Kind::Auto && s_.config.auto_search.empty()) {
      heard::refuse(s_, heard::kAutoSearchListEmpty);
      return rest();
    }
    const bool any_hit = search_shelf(s_, shelf_, open_, kind);
    // Drawn before the result is told, as clearing the screen afterwards would wipe the message.
    draw();
    if (!any_hit) tell_result(s_, heard::kNoHits);
    return rest();
  }

  // A screen of the entry screen's (the search menu, help, settings), then the shelf again.
  Step after(Next (*screen)(Session&)) {
    // The Next that the screen returns is dropped: whatever it says, the shelf comes back.
    screen(s_);
    draw();
    return Step::stay();
  }

  Step move_by(int delta) {
    list_.move_by(s_.console, delta);
    return Step::stay();
  }
  Step move_to(int row) {
    list_.move_to(s_.console, row);
    return Step::stay();
  }
  // Rows count from 0, so 6 rows give 5; an empty list gives -1.
  int last() const { return list_.count() - 1; }

 private:
  Step rest() {
    list_.rest(s_.console);
    return Step::stay();
  }

  std::string passed_over_names() const {
    std::string names;
    // The separator goes before each name but the first: "a" and "b" give "a, b".
    for (const std::string& name : shelf_.passed_over) names += (names.empty() ? "" : ", ") + name;
    return names;
  }

  Session& s_;
  Shelf shelf_;
  const IssueOpener& open_;
  // Declared after shelf_, and so built after it and destroyed before it, since its rows come from
  // there.
  menu::PagedList list_;
};

// Both the key bindings and shelf_keys() come from this table, so a key changed here changes in
// the help as well. The array size has to follow the number of rows.
constexpr std::array<KeyRow<ShelfScreen>, 13> kKeys{{
    {Key::scan(scan::kUp), "Up", "the issue above", [](ShelfScreen& v) { return v.move_by(-1); }},
    {Key::scan(scan::kDown), "Down", "the issue below", [](ShelfScreen& v) { return v.move_by(1); }},
    {Key::scan(scan::kPgUp), "PgUp", "the issues a page up",
     [](ShelfScreen& v) { return v.move_by(-shelf_layout::kRowsPerPage); }},
    {Key::scan(scan::kPgDn), "PgDn", "the issues a page down",
     [](ShelfScreen& v) { return v.move_by(shelf_layout::kRowsPerPage); }},
    {Key::scan(scan::kHome), "Home", "the first issue", [](ShelfScreen& v) { return v.move_to(0); }},
    {Key::scan(scan::kEnd), "End", "the last row", [](ShelfScreen& v) { return v.move_to(v.last()); }},
    {Key::plain(keys::kEnter), "Enter", "open the highlighted issue",
     [](ShelfScreen& v) { return v.open_highlighted(); }},
    {Key::scan(scan::function_key(3)), "F3", "search menu: choose a field and type its search term",
     [](ShelfScreen& v) { return v.after(open_search_menu); }},
    {Key::scan(scan::function_key(4)), "F4", "search every issue for the chosen field's term",
     [](ShelfScreen& v) { return v.search_all(ShelfSearch::Kind::Field); }},
    {Key::plain('a'), "a", "search every issue for the terms of the auto-search list",
     [](ShelfScreen& v) { return v.search_all(ShelfSearch::Kind::Auto); }},
    {Key::scan(scan::function_key(1)), "F1", "help: the help file, 25 lines a page",
     [](ShelfScreen& v) { return v.after(show_help); }},
    {Key::scan(scan::function_key(2)), "F2", "settings: the configuration editor",
     [](ShelfScreen& v) { return v.after(open_config_editor); }},
    {Key::plain(keys::kEsc), "Esc", "end qvl", [](ShelfScreen&) { return Step::close(Next::Exit); }},
}};

}  // namespace

void shelf_layout::open_list_screen(Session& s, std::string_view title, std::string_view keys) {
  Console& console = s.console;
  console.normal_colors();
  console.clear_screen();
  console.set_colors(15, 1);
  console.move(kTitleRow, 1);
  if (heard::on(s)) {
    console.speak_within_row(title);
  } else {
    console.write_within_row(title);
  }
  // Back to normal before the key row, so that the title alone is white on blue.
  console.normal_colors();
  console.move(kKeyRow, 1);
  console.write_within_row(keys);
}

int run_shelf(Session& s, Shelf shelf, const IssueOpener& open) {
  use_text_encoding(s, true);
  ShelfScreen view(s, std::move(shelf), open);
  // The lambdas hold view and s by reference; both outlive the loop, which ends before this
  // function returns.
  run_screen(s.console, Screen{"shelf", [&view] { view.draw(); }, bind_keys<ShelfScreen>(view, kKeys),
                               [&s](Key key) {
                                 answer_unbound_key(s, key);
                                 return Step::stay();
                               }});
  show_exit_screen(s);
  return s.exit_status;
}

std::vector<KeyHelp> shelf_keys() { return help_of<ShelfScreen>(kKeys); }

}  // namespace qvl
