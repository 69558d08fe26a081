// The search menu (F3) and the forward field search (F4), run as sessions on the search fixture.
// More are scenario folders in tests/scenarios (search_*).
#include <gtest/gtest.h>

#include <chrono>

#include "console/escape_watch.h"
#include "search_session.h"

namespace qvl::testing {
namespace {

// Keys that choose `category` on a freshly opened menu, type `term` and leave the menu.
std::string set_term(int category, const std::string& term) {
  std::string keys = "<F3>";
  for (int i = 1; i < category; ++i) keys += "<Down>";
  return keys + "<Enter>" + term + "<Enter><Esc>";
}

std::string repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// Rows of the menu whose first cell is highlighted (15 on 0).
std::vector<int> highlighted_rows(const SessionResult& r) {
  std::vector<int> rows;
  for (int row = 1; row <= 25; ++row) {
    if (r.cell(row, 1).fg == 15) rows.push_back(row);
  }
  return rows;
}

const std::vector<std::string> kCategoryNames = {"BOOK NUMBER", "TITLE", "AUTHOR", "NARRATED", "ANNOTATION"};

bool heard_text(const SessionResult& r, std::string_view text) {
  for (const std::string& spoken : r.spoken()) {
    if (spoken == text) return true;
  }
  return false;
}

using FieldSearch = SearchSession;

TEST_F(FieldSearch, MenuCursorMovesAndWraps) {
  struct Case {
    std::string keys;
    int row;
  };
  const std::vector<Case> cases = {
      {"<Up>", 9},
      {"<Down>", 6},
      {"<Up><Down>", 5},
      {repeat("<Down>", 5), 5},
      {repeat("<Up>", 6), 9},
      {"H", 9},
      {"P", 6},
      {"PPH", 6},
      {"h", 5},
      {"p", 5},
      {"x<F1><PgDn>", 5},
      {"<scan:80><scan:80>", 7},
  };
  for (const Case& c : cases) {
    const auto r = run("<F3>" + c.keys);
    EXPECT_EQ(highlighted_rows(r), std::vector<int>{c.row}) << c.keys << "\n" << r.dump();
    EXPECT_EQ(r.spoken().back(), kCategoryNames[static_cast<std::size_t>(c.row - 5)]) << c.keys;
    EXPECT_EQ(r.screen.row(), c.row) << "the cursor waits on the highlighted row: " << c.keys;
    EXPECT_EQ(r.screen.col(), 1) << "at its first column: " << c.keys;
  }
}

// Also with a term drawn after the name, the cursor goes back to the start of the row, so a
// braille window that follows it shows the category name.
TEST_F(FieldSearch, CursorWaitsAtTheStartOfTheHighlightedRowAfterItsTerm) {
  const std::string long_term(40, 'w');
  for (const std::string& keys :
       {"<F3><Down><Enter>" + long_term + "<Enter>", "<F3><Down><Enter>" + long_term + "<Enter><Down><Up>"}) {
    const auto r = run(keys);
    EXPECT_EQ(r.row(6), "TITLE         " + long_term) << keys;
    EXPECT_EQ(r.screen.row(), 6) << keys;
    EXPECT_EQ(r.screen.col(), 1) << keys;
  }
}

TEST_F(FieldSearch, HighlightedTermIsSpokenAfterItsName) {
  const auto r = run("<F3><Down><Enter>war<Enter>");
  EXPECT_EQ(r.row(6), "TITLE         war");
  EXPECT_EQ(r.cell(6, 15).fg, 15);
  EXPECT_EQ(r.cell(6, 15).ch, U'w');
  const auto spoken = r.spoken();
  ASSERT_GE(spoken.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(spoken.end() - 3, spoken.end()),
            (std::vector<std::string>{"SEARCH MENU", "TITLE", "war"}));
  EXPECT_EQ(r.row(15), "") << "the menu is drawn anew after editing";
  // Moving away draws the term in normal colours.
  const auto moved = run("<F3><Down><Enter>war<Enter><Down>");
  EXPECT_EQ(moved.cell(6, 15).fg, 7);
}

TEST_F(FieldSearch, EqualsKeepsTheTermAndAnEmptyLineClearsIt) {
  const std::string war = "<F3><Down><Enter>war<Enter>";
  struct Case {
    std::string keys;
    std::string row6;
  };
  const std::vector<Case> cases = {
      {war + "<Enter>=<Enter>", "TITLE         war"},
      {war + "<Enter><Enter>", "TITLE"},
      {war + "<Enter>peace<Enter>", "TITLE         peace"},
      {war + "<Enter>==<Enter>", "TITLE         =="},
      {"<F3><Down><Enter>=<Enter>", "TITLE"},  // "=" keeps an empty term empty
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.keys).row(6), c.row6) << c.keys;
}

TEST_F(FieldSearch, EscShowsTheChosenTermOnRow24WithoutSpeakingIt) {
  const auto r = run(set_term(2, "war"));
  EXPECT_EQ(r.row(24), "TITLE: war");
  EXPECT_FALSE(heard_text(r, "TITLE: war"));
  EXPECT_EQ(r.row(1), "RC 1201") << "the entry screen is drawn again";

  EXPECT_EQ(run("<F3><Esc>").row(24), "") << "no term, no message";
  // The message is gone after the next drawing.
  EXPECT_EQ(run(set_term(2, "war") + "<Enter>").row(24), "");
}

TEST_F(FieldSearch, MenuKeepsItsCategoryBetweenVisits) {
  const auto r = run("<F3><Down><Down><Esc><F3>");
  EXPECT_EQ(highlighted_rows(r), std::vector<int>{7});
  EXPECT_EQ(r.spoken().back(), "AUTHOR");
}

TEST_F(FieldSearch, F4WithoutATermBeepsAndChangesNothing) {
  for (const std::string before : {"", "<F3><Esc>", "<F3><Enter>12<Enter><Down><Esc>"}) {
    const auto base = run(before);
    const auto after = run(before + "<F4>");
    EXPECT_EQ(after.dump(), base.dump()) << before;
    auto expected = base.heard;
    expected.push_back({true, {}});
    EXPECT_EQ(after.heard, expected) << before;
    EXPECT_EQ(after.screen.row(), base.screen.row()) << before;
    EXPECT_EQ(after.screen.col(), base.screen.col()) << before;
  }
}

TEST_F(FieldSearch, FindsTheNextEntryWhoseFieldHoldsTheTerm) {
  struct Case {
    int category;
    std::string term;
    int searches;
    std::string found;  // book number of the entry shown
  };
  const std::vector<Case> cases = {
      {3, "smith", 1, "RC 3120 large print"},  // SMITHSON, JANE
      {3, "smith", 2, "RC 7001"},              // Smith, John.
      {1, "12", 1, "RC 3120 large print"},     // in the middle
      {1, "12", 2, "RC 4512"},                 // at the end
      {1, "12", 3, "RC 6120"},
      {1, "rc 5", 1, "RC 5000"},  // at the start
      {4, "ANNA", 1, "RC 4512"},
      {3, "M<chr:154>LLER", 1, "RC 4512"},  // the capital of the catalogue's u-umlaut
      {2, "DAYS", 1, "RC 4512"},
      {5, "mountain", 1, "RC 4512"},  // option 8 off: the title lines are searched
  };
  for (const Case& c : cases) {
    const auto r = run(set_term(c.category, c.term) + repeat("<F4>", c.searches));
    EXPECT_EQ(r.row(1), c.found) << c.term << " x" << c.searches << "\n" << r.dump();
    EXPECT_EQ(r.row(24), "") << "\"Searching\" was used up when it was drawn";
  }
}

TEST_F(FieldSearch, AnnotationCategorySearchesWhatTheSearchTextHolds) {
  // Option 8 off: only the title and number lines; the annotations naming Tolkien are not seen.
  EXPECT_EQ(run(set_term(5, "tolkien") + "<F4>").row(24), kProcessComplete);
  // Option 8 on: the annotation lines, not the title line.
  ConfigText config;
  config.options = "00000011010000000";
  write_config(config);
  EXPECT_EQ(run(set_term(5, "tolkien") + "<F4>").row(1), "RC 3120 large print");
  EXPECT_EQ(run(set_term(5, "smithson") + "<F4>").row(24), kProcessComplete);
}

TEST_F(FieldSearch, SearchingIsShownAndSpokenAtOnce) {
  auto r = run(set_term(3, "smith") + "<F4>");
  EXPECT_EQ(r.spoken().back(), "Searching");

  ConfigText quiet;
  quiet.options = "00000000010000000";  // option 7 off: shown, not spoken
  write_config(quiet);
  SessionSetup s = session_for(set_term(3, "smith") + "<F4>");
  s.record_frames = true;
  r = run_session(s);
  EXPECT_FALSE(heard_text(r, "Searching"));
  bool shown = false;
  for (const ScreenModel& frame : r.frames) {
    // Shown over the entry the search starts from.
    shown = shown || (frame.row_text(24) == "Searching" && frame.row_text(1) == "RC 1201");
  }
  EXPECT_TRUE(shown) << "\"Searching\" reached the terminal before the search ran";
}

TEST_F(FieldSearch, EscStopsTheSearchAtTheEntryReachedShownRaw) {
  const auto r = run(set_term(3, "nobody") + "<F4><~Esc>");
  EXPECT_EQ(r.row(1), "Smithson Tales RC 3120 large print");
  EXPECT_EQ(r.row(2), "by SMITHSON, JANE");
  // Other keys pressed during a search are dropped and the search goes on.
  const auto dropped = run(set_term(3, "nobody") + "<F4><~chr:120>");
  EXPECT_EQ(dropped.row(24), kProcessComplete);
  EXPECT_EQ(dropped.keys_left, 0u);
}

// The entry a stopped search reached stays raw through redraws that do not move (the search
// menu left with Esc) and is shown parsed again once the parser has moved on.
TEST_F(FieldSearch, TheRawEntryOfAStoppedSearchLastsUntilTheNextMove) {
  const std::string stopped = set_term(3, "nobody") + "<F4><~Esc>";
  EXPECT_EQ(run(stopped + "<F3><Esc>").row(1), "Smithson Tales RC 3120 large print");
  EXPECT_EQ(run(stopped + "<PgUp><Enter>").row(1), "RC 3120 large print");
}

TEST_F(FieldSearch, EndOfCatalogueOffersToReturnToWhereTheSearchBegan) {
  const std::string search = "<Enter>" + set_term(2, "zzz") + "<F4>";
  auto r = run(search);
  EXPECT_EQ(r.row(24), kProcessComplete);
  EXPECT_EQ(r.spoken().back(), kProcessComplete);
  r = run(search + "c");
  EXPECT_EQ(r.row(1), "RC 3120 large print") << "back at entry 2, where F4 was pressed";
  r = run(search + "r");
  EXPECT_EQ(r.row(1), "RC 1201");
  // The terms live on: F4 again from entry 2 reaches the end again.
  r = run(search + "c<F4>");
  EXPECT_EQ(r.row(24), kProcessComplete);
}

TEST(EscapeWatch, AsksAfterTheFirstEntryAndThenEveryFewMilliseconds) {
  TempDir dir;
  BareSession bare(dir.path(), "<~chr:120><~Esc>");
  bare.clock.step = std::chrono::milliseconds(0);
  EscapeWatch escape(bare.console, bare.clock);
  EXPECT_FALSE(escape.pressed()) << "the first entry takes the x and drops it";
  EXPECT_EQ(bare.terminal.keys_left(), 1u);
  bool stopped = false;
  for (int entry = 0; entry < 64 && !stopped; ++entry) stopped = escape.pressed();
  EXPECT_FALSE(stopped) << "while the clock stands still the keyboard is not asked again";
  bare.clock.elapsed += std::chrono::milliseconds(20);
  for (int entry = 0; entry < 64 && !stopped; ++entry) stopped = escape.pressed();
  EXPECT_TRUE(stopped) << "Esc is seen within a few entries once the interval has passed";
  EXPECT_EQ(bare.terminal.keys_left(), 0u);
}

}  // namespace
}  // namespace qvl::testing
