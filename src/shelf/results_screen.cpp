/*
 * Draws an empty list, fills it while the search runs, and only then hands the keys to the screen
 * loop, provided there is a hit to stand on. One search object lives as long as the screen: the
 * list keeps no text of its own but asks for a row by its index in the search's hits, and F4 runs
 * the same object again, so the hits it adds follow the earlier ones. Opening a hit leaves search
 * and list in place for the return.
 */
#include "shelf/results_screen.h"

#include <array>
#include <string>

#include "session/heard.h"
#include "shelf/issue_visit.h"
#include "shelf/shelf_screen.h"
#include "ui/menu.h"

namespace qvl {
namespace {

constexpr std::string_view kKeyLine = "[Enter] Open  [F4] Search on  [Esc] Back to the shelf";

class ResultsScreen {
 public:
  // The list's callback holds this object's address, so the object must stay where it was built;
  // the session, shelf and opener are held by reference and must outlive it.
  ResultsScreen(Session& s, Shelf& shelf, const IssueOpener& open, ShelfSearch::Kind kind)
      : s_(s),
        shelf_(shelf),
        open_(open),
        search_(s, shelf, open, kind),
        list_(shelf_layout::kFirstListRow, shelf_layout::kRowsPerPage,
              [this](int hit) { return row_of(hit); }) {}

  // The whole screen anew: the title (heard under option 18) and the hits found so far.
  void draw() {
    shelf_layout::open_list_screen(s_, "Hits for " + search_.what(), kKeyLine);
    list_.set_count(static_cast<int>(search_.hits().size()));
    list_.draw(s_.console);
  }

  // Searches on; each hit is listed as it is found, the first one heard.
  void search() {
    // The hit passed in is not needed: the list gets the row's text through row_of, which looks it
    // up by index.
    const ShelfSearch::Ended ended = search_.run([this](const ShelfHit&) {
      if (list_.add_item(s_.console)) s_.console.present();
    });
    (void)ended;  // a stopped search has said so; either way the count follows
    // The count covers the hits of earlier runs too: 3 before Esc and 2 after F4 are told as 5.
    // With none at all nothing is told here, and search_shelf returns false.
    if (!search_.hits().empty())
      tell_result(s_, heard::hits_in_issues(hit_count(), search_.issues_with_hits()));
    list_.rest(s_.console);
  }

  bool any_hit() const { return !search_.hits().empty(); }

  // Needs a highlighted hit, which search_shelf ensures by running the screen only when there is
  // one.
  Step open_hit() {
    const ShelfHit& hit = search_.hits()[static_cast<std::size_t>(list_.highlighted())];
    // A hit without a term gives an empty message, and visit_issue then posts none.
    IssueStart start{hit.entry_number, hit.term ? search_.term(*hit.term) : std::string()};
    // After a visit the issue's own screens have replaced this one, so it is drawn whole; after a
    // failure the list alone is refreshed.
    if (visit_issue(s_, shelf_, hit.issue, open_, start)) {
      draw();
    } else {
      list_.refresh(s_.console);  // row 24 says why
    }
    return Step::stay();
  }

  // A search that has run to its end is not run again; only a stopped one goes on.
  Step search_on() {
    if (search_.complete()) {
      heard::refuse(s_, heard::kEveryIssueSearched);
      return Step::stay();
    }
    search();
    return Step::stay();
  }

  Step move_by(int delta) {
    list_.move_by(s_.console, delta);
    return Step::stay();
  }
  Step move_to(int hit) {
    list_.move_to(s_.console, hit);
    return Step::stay();
  }
  int last() const { return list_.count() - 1; }

 private:
  long long hit_count() const { return static_cast<long long>(search_.hits().size()); }

  // Its issue, entry number, book number, title and author.
  std::string row_of(int index) const {
    const ShelfHit& hit = search_.hits()[static_cast<std::size_t>(index)];
    // Put together at each call, so a heading that changed when the issue was reopened shows at
    // the next draw. A row reads like "Talking Book Topics, March-April 2014, entry 12: " and then
    // the book number, with title and author left out where empty.
    std::string row = shelf_.issues[hit.issue].row() + ", entry " + std::to_string(hit.entry_number) + ": " +
                      hit.book_number;
    if (!hit.title.empty()) row += ", " + hit.title;
    if (!hit.author.empty()) row += ", by " + hit.author;
    return row;
  }

  Session& s_;
  Shelf& shelf_;
  const IssueOpener& open_;
  ShelfSearch search_;
  menu::PagedList list_;
};

// Both the key bindings and the help are made from this table, so a key changed here changes in
// both. The size must follow the number of rows.
constexpr std::array<KeyRow<ResultsScreen>, 9> kKeys{{
    {Key::scan(scan::kUp), "Up", "the hit above", [](ResultsScreen& r) { return r.move_by(-1); }},
    {Key::scan(scan::kDown), "Down", "the hit below", [](ResultsScreen& r) { return r.move_by(1); }},
    {Key::scan(scan::kPgUp), "PgUp", "the hits a page up",
     [](ResultsScreen& r) { return r.move_by(-shelf_layout::kRowsPerPage); }},
    {Key::scan(scan::kPgDn), "PgDn", "the hits a page down",
     [](ResultsScreen& r) { return r.move_by(shelf_layout::kRowsPerPage); }},
    {Key::scan(scan::kHome), "Home", "the first hit", [](ResultsScreen& r) { return r.move_to(0); }},
    {Key::scan(scan::kEnd), "End", "the last hit", [](ResultsScreen& r) { return r.move_to(r.last()); }},
    {Key::plain(keys::kEnter), "Enter", "open the highlighted hit's issue at its entry",
     [](ResultsScreen& r) { return r.open_hit(); }},
    {Key::scan(scan::function_key(4)), "F4", "search on from where Esc stopped the search",
     [](ResultsScreen& r) { return r.search_on(); }},
    {Key::plain(keys::kEsc), "Esc", "back to the shelf",
     [](ResultsScreen&) { return Step::close(Next::Redraw); }},
}};

}  // namespace

bool search_shelf(Session& s, Shelf& shelf, const IssueOpener& open, ShelfSearch::Kind kind) {
  ResultsScreen results(s, shelf, open, kind);
  results.draw();
  results.search();
  // Also taken when the search was stopped before its first hit; F4 is then not on offer.
  if (!results.any_hit()) return false;
  run_screen(s.console,
             Screen{"shelf search results", nullptr, bind_keys<ResultsScreen>(results, kKeys), [&s](Key key) {
                      answer_unbound_key(s, key);
                      return Step::stay();
                    }});
  return true;
}

// Needs no screen object, so the help can be listed without a search.
std::vector<KeyHelp> shelf_results_keys() { return help_of<ResultsScreen>(kKeys); }

}  // namespace qvl
