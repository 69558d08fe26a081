// The three list editors: paging, the highlight, add, edit, remove, the auto-search hit counts,
// the duplicate check, and the saves of their sections.
#include <cerrno>

#include "harness/faulty_filesystem.h"
#include "settings_session.h"

namespace qvl::settings_test {
namespace {

using Texts = std::vector<std::string>;

// The numbers are places in the configuration menu: the tests that stop at the menu press <F2> and
// then n - 1 times <Down>, two for section 3 and three for section 4.
constexpr int kSubtitles = 2, kHeadings = 3, kAutoSearch = 4;
constexpr std::string_view kKeyLine = "[A] Add  [E] Edit  [R] Remove [S] Save [ESC] Exit";

// The list row (1..20) drawn in the highlight colours, 0 when none is.
int highlighted_row(const SessionResult& r) {
  // List row 1 is screen row 4, hence the offset of 3. Column 1 is enough to look at because the
  // highlight covers an item from its first character, and the topmost match wins.
  for (int row = 1; row <= 20; ++row) {
    if (r.cell(3 + row, 1).fg == 15) return row;
  }
  return 0;
}

// An empty list is still on page 1, so the callers pass 0 pages and expect "page (1 of 0)  Total
// Items 0".
std::string page_line(int page, int pages, int items) {
  return "page (" + std::to_string(page) + " of " + std::to_string(pages) + ")  Total Items " +
         std::to_string(items);
}

// Row 1: the title at column 1 and the page line ending at column 79.
std::string title_row(std::string_view title, const std::string& line) {
  std::string row(title);
  // With "[headings]" (10) and "page (1 of 1)  Total Items 3" (28) this is 79 - 28 - 10 = 41
  // spaces, so the page line fills columns 52 to 79. The sizes are unsigned: title and line
  // together must not exceed 79, or the count wraps to a huge number.
  row += std::string(79 - line.size() - title.size(), ' ');
  return row + line;
}

std::string padded(std::string text, std::size_t column) {
  // The text is filled up to column - 1 characters, so that whatever is appended starts exactly at
  // the column; a longer text would be cut there.
  text.resize(column - 1, ' ');
  return text;
}

// parts_ describes the configuration a test starts from and also serves as the base for the file
// text it expects. After a change to it, use(parts_) must be called before the next run.
class ListEditor : public SettingsSession {
 protected:
  void SetUp() override { use(parts_); }
  void headings(int count) {
    parts_.headings = numbered_items(count);
    use(parts_);
  }
  // Every call replays a whole session from its start. The tests therefore get the state before a
  // key by running the same script without it, and heard_since leaves only what the extra keys
  // made audible. A script that saves changes the file the next run reads.
  SessionResult open(int section, const std::string& keys = "") { return run(open_section(section) + keys); }
  ConfigParts parts_;
};

TEST_F(ListEditor, OpensWithTitlePageLineItemsAndKeyLine) {
  headings(3);
  // The same keys up to the menu, without opening the section: its sounds are the part that
  // heard_since takes off.
  const auto menu = run("<F2><Down><Down>");
  const auto r = open(kHeadings);
  EXPECT_EQ(heard_since(menu, r), (std::vector<Heard>{said("[headings]"), said("Item 01")}));
  EXPECT_EQ(r.row(1), title_row("[headings]", page_line(1, 1, 3)));
  // The title's colours end with its text at column 10; the page line on the same row has the
  // ordinary colours.
  EXPECT_TRUE(colours_are(r, 1, 1, 10, 15, 1));
  EXPECT_TRUE(colours_are(r, 1, 11, 80, 7, 0));
  EXPECT_EQ(r.row(2), "");
  EXPECT_EQ(r.row(3), "");
  EXPECT_EQ(r.row(4), "Item 01");
  EXPECT_EQ(r.row(5), "Item 02");
  EXPECT_EQ(r.row(6), "Item 03");
  EXPECT_EQ(r.row(7), "");
  EXPECT_EQ(r.row(24), "");
  EXPECT_EQ(r.row(25), kKeyLine);
  // The highlight is only as wide as the item: "Item 01" takes columns 1 to 7, and column 8 is
  // ordinary again.
  EXPECT_TRUE(colours_are(r, 4, 1, 7, 15, 0));
  EXPECT_TRUE(colours_are(r, 4, 8, 80, 7, 0));
  EXPECT_TRUE(colours_are(r, 5, 1, 80, 7, 0));
  EXPECT_TRUE(cursor_at(r, 4, 1));
}

TEST_F(ListEditor, PagingAndTheHighlightFollowTheirRules) {
  struct Case {
    int items;
    std::string keys;
    int page, pages;
    int row;           // highlighted list row, 0 for none
    std::string item;  // the highlighted text, heard last
  };
  const std::string down19 = repeat("<Down>", 19), down20 = repeat("<Down>", 20);
  const std::string down11 = repeat("<Down>", 11);
  // Paging keeps the row and moves up only if the row is empty. With 45 items, 11 <Down> reach row
  // 12; <PgDn> gives item 32, a second one would need item 52 and so lands on item 45 in row 5,
  // and <PgUp> from there keeps row 5, item 25. <Down> from row 20 turns the page in the same way,
  // but <Up> from row 1 goes to row 1 of the page before.
  const std::vector<Case> cases{
      {20, "", 1, 1, 1, "Item 01"},
      {20, down19, 1, 1, 20, "Item 20"},
      {20, down20, 1, 1, 20, "Item 20"},  // the last page keeps the highlight on the last item
      {20, "<PgDn>", 1, 1, 1, "Item 01"},
      {20, "<Up>", 1, 1, 1, "Item 01"},  // nothing moves above page 1
      {20, "aItem 21<Enter>", 2, 2, 1, "Item 21"},
      {21, down20, 2, 2, 1, "Item 21"},  // row 20 of page 2 is empty: up to the last item
      {21, down20 + "<Up>", 1, 2, 1, "Item 01"},
      {25, down20, 2, 2, 5, "Item 25"},
      {25, down20 + "<Up>", 2, 2, 4, "Item 24"},
      {25, down20 + repeat("<Up>", 4), 2, 2, 1, "Item 21"},
      {25, down20 + repeat("<Up>", 5), 1, 2, 1, "Item 01"},  // row 1 of the page before
      {25, "<Down><Down><Down><PgDn>", 2, 2, 4, "Item 24"},
      {25, "<PgDn><PgUp>", 1, 2, 1, "Item 01"},
      {45, down11 + "<PgDn>", 2, 3, 12, "Item 32"},
      {45, down11 + "<PgDn><PgDn>", 3, 3, 5, "Item 45"},
      {45, down11 + "<PgDn><PgDn><PgDn>", 3, 3, 5, "Item 45"},
      {45, down11 + "<PgDn><PgDn><PgUp>", 2, 3, 5, "Item 25"},
      {45, "<PgUp>", 1, 3, 1, "Item 01"},
      {45, repeat("<Down>", 45), 3, 3, 5, "Item 45"},
      {0, "", 1, 0, 0, ""},
      {0, "<Up><Down><PgUp><PgDn>", 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " items, keys " + c.keys);
    headings(c.items);
    const auto r = open(kHeadings, c.keys);
    // The one script that adds types "Item 21", the very text numbered_items(21) ends with, so the
    // grown list can be checked like a numbered one.
    const int total = c.items + (c.keys.starts_with("a") ? 1 : 0);
    EXPECT_EQ(r.row(1), title_row("[headings]", page_line(c.page, c.pages, total)));
    EXPECT_EQ(highlighted_row(r), c.row);
    // With no item to stand on, the cursor waits on the first list row, screen row 4.
    EXPECT_TRUE(cursor_at(r, 3 + (c.row == 0 ? 1 : c.row), 1));
    if (c.row != 0) {
      EXPECT_EQ(r.row(3 + c.row), c.item);
      EXPECT_EQ(r.spoken().back(), c.item);
      // The page shows positions 20 (p - 1) + 1 on; its first row tells which.
      EXPECT_EQ(r.row(4), numbered_items(total)[static_cast<std::size_t>(20 * (c.page - 1))]);
    } else {
      for (int row = 4; row <= 23; ++row) EXPECT_EQ(r.row(row), "") << row;
      EXPECT_EQ(r.spoken().back(), "[headings]") << "an empty list speaks no item";
    }
  }
}

TEST_F(ListEditor, ThePageLineReplacesALongerOne) {
  headings(100);
  // Four <PgDn> reach item 81 and <Down> item 82. Its removal leaves 99 items, still five pages,
  // but a page line one character shorter. That line ends at a fixed column, so it starts one
  // column later, and the old first character would stay unless the row is cleared.
  const auto r = open(kHeadings, "<PgDn><PgDn><PgDn><PgDn><Down>r");
  EXPECT_EQ(r.row(1), title_row("[headings]", page_line(5, 5, 99)));
  EXPECT_EQ(r.row(5), "Item 83");  // item 82 removed, the rest moved up
  EXPECT_EQ(highlighted_row(r), 2);
}

TEST_F(ListEditor, AddPromptsOnRow24AndShowsTheNewItemOnTheLastPage) {
  headings(3);
  const auto prompt = open(kHeadings, "a");
  EXPECT_EQ(prompt.row(24), "add:");
  // "add:" ends at column 4, so one blank column separates it from the typed text.
  EXPECT_TRUE(cursor_at(prompt, 24, 6));
  const auto before = open(kHeadings);
  EXPECT_EQ(heard_since(before, prompt), std::vector<Heard>{}) << "the prompt is only shown";

  const auto r = open(kHeadings, "a  Spaced out  <Enter>");
  EXPECT_EQ(heard_since(before, r), std::vector<Heard>{said("  Spaced out  ")});
  // A row is read back without its trailing blanks, so the two spaces typed at the end can be
  // checked only in the speech and in the saved file.
  EXPECT_EQ(r.row(7), "  Spaced out");
  EXPECT_EQ(highlighted_row(r), 4);
  EXPECT_EQ(r.row(1), title_row("[headings]", page_line(1, 1, 4)));
  EXPECT_EQ(r.row(24), "");
  // The cursor goes to column 1 of the item, not to its first visible letter in column 3.
  EXPECT_TRUE(cursor_at(r, 7, 1));
  // Saved as typed, spaces and all.
  run(open_section(kHeadings) + "a  Spaced out  <Enter>s");
  ConfigParts expected = parts_;
  expected.headings.push_back("  Spaced out  ");
  EXPECT_EQ(config_on_disk(), expected.text());
}

TEST_F(ListEditor, AnEmptyOrBlankLineAddsAndEditsNothing) {
  headings(3);
  const auto before = open(kHeadings, "<Down>");
  // In the last script <Esc> clears the typed " x" and leaves the prompt open, so <Enter> then
  // enters an empty line.
  for (const std::string keys : {"a<Enter>", "a     <Enter>", "e<Enter>", "e   <Enter>", "a x<Esc><Enter>"}) {
    SCOPED_TRACE(keys);
    const auto r = open(kHeadings, "<Down>" + keys);
    const auto heard = heard_since(before, r);
    // The edit prompt is spoken and the add prompt is not, which is why only the "e" scripts leave
    // a sound behind.
    EXPECT_EQ(heard, keys.starts_with("e") ? std::vector<Heard>{said("Edit:")} : std::vector<Heard>{});
    EXPECT_EQ(r.dump(), before.dump()) << "the prompt is taken away again";
    EXPECT_TRUE(colours_are(r, 5, 1, 7, 15, 0));
    EXPECT_TRUE(colours_are(r, 5, 8, 80, 7, 0));
    EXPECT_TRUE(cursor_at(r, 5, 1));
  }
  // The save shows that the list itself is untouched, not just its picture on the screen.
  run(open_section(kHeadings) + "a   <Enter>e  <Enter>s");
  EXPECT_EQ(config_on_disk(), parts_.text());
}

TEST_F(ListEditor, AddingToAFullListBeepsAndOpensAnew) {
  headings(200);
  const auto before = open(kHeadings, "<PgDn><Down>");
  // The highlight is on item 22, page 2, row 2. After the refusal the editor speaks its title
  // again and shows page 1, but in row 2, hence "Item 02".
  const auto r = open(kHeadings, "<PgDn><Down>aOne too many<Enter>");
  EXPECT_EQ(heard_since(before, r), (std::vector<Heard>{beep(), said("[headings]"), said("Item 02")}));
  EXPECT_EQ(r.row(1), title_row("[headings]", page_line(1, 10, 200)));
  EXPECT_TRUE(cursor_at(r, 5, 1)) << "page 1, the row kept";
}

TEST_F(ListEditor, EditSpeaksItsPromptAtColumn30AndReplacesTheItem) {
  headings(3);
  const auto prompt = open(kHeadings, "<Down>e");
  EXPECT_EQ(prompt.row(5), padded("Item 02", 30) + "Edit:");
  EXPECT_EQ(prompt.spoken().back(), "Edit:");
  // "Edit:" fills columns 30 to 34 and typing starts right behind it, without the blank column of
  // the add prompt.
  EXPECT_TRUE(cursor_at(prompt, 5, 35));

  const auto r = open(kHeadings, "<Down>eNew text<Enter>");
  // The comparison starts from the open prompt, so "Edit:" has already been heard and only the new
  // text remains.
  EXPECT_EQ(heard_since(prompt, r), std::vector<Heard>{said("New text")});
  EXPECT_EQ(r.row(5), "New text");
  EXPECT_EQ(highlighted_row(r), 2);
  run(open_section(kHeadings) + "<Down>eNew text<Enter>s");
  ConfigParts expected = parts_;
  expected.headings[1] = "New text";
  EXPECT_EQ(config_on_disk(), expected.text());
}

TEST_F(ListEditor, EditingAnEmptyListDiscardsTheText) {
  headings(0);
  // There is no item to replace, and the typed text must not become a first one: the total stays
  // 0.
  const auto r = open(kHeadings, "eSomething<Enter>");
  EXPECT_EQ(r.row(1), title_row("[headings]", page_line(1, 0, 0)));
  EXPECT_EQ(r.row(4), "");
}

TEST_F(ListEditor, ALongLineTypedIntoThePromptLeavesTheScreenIntact) {
  headings(20);
  const std::string long_text(70, 'x');
  const auto before = open(kHeadings, repeat("<Down>", 19));
  // Item 20 is on screen row 23, and 70 characters from column 35 need columns 35 to 104, 24 more
  // than the row has. The excess must not stay behind on row 24.
  const auto r = open(kHeadings, repeat("<Down>", 19) + "e" + long_text + "<Enter>");
  EXPECT_EQ(r.row(23), long_text);
  EXPECT_EQ(r.row(24), "");
  EXPECT_EQ(r.row(25), kKeyLine);
  // The 70 spaces change no item, but they run past the row's end just as the letters do, so the
  // whole screen is compared with the one before the edit.
  const auto blank = open(kHeadings, repeat("<Down>", 19) + "e" + std::string(70, ' ') + "<Enter>");
  EXPECT_EQ(blank.dump(), before.dump());
  // From column 6 of row 24, 90 characters run past column 80, towards the key line on row 25. The
  // new item is number 21 and so opens page 2.
  const auto added = open(kHeadings, "a" + std::string(90, 'y') + "<Enter>");
  EXPECT_EQ(added.row(24), "");
  EXPECT_EQ(added.row(25), kKeyLine);
  EXPECT_EQ(added.row(1), title_row("[headings]", page_line(2, 2, 21)));
  EXPECT_EQ(added.row(4), std::string(80, 'y')) << "an item is drawn within its row";
}

TEST_F(ListEditor, RemoveFollowsEachEditorsRules) {
  struct Case {
    int section;
    std::vector<std::string> items;
    std::string keys;
    std::vector<Heard> heard;  // after the editor was opened
    int total;
    Texts rows;  // rows 4 onward
  };
  // The editors differ on the last remaining item: [subtitles] empties it, while the other two
  // beep, open anew and keep it. A list without items only beeps.
  const std::vector<Case> cases{
      // The last subtitle is emptied, the list keeps one empty item.
      {kSubtitles, {"Westerns"}, "r", {beep(), said("[subtitles]")}, 1, {""}},
      {kHeadings, {"FICTION"}, "r", {beep(), said("[headings]"), said("FICTION")}, 1, {"FICTION"}},
      {kAutoSearch, {"Grafton"}, "r", {beep(), said("[auto-search]"), said("Grafton")}, 1, {"Grafton"}},
      {kHeadings, {}, "r", {beep()}, 0, {""}},
      {kSubtitles, {}, "r", {beep()}, 0, {""}},
      {kHeadings, {"A", "B", "C"}, "<Down>r", {said("C")}, 2, {"A", "C", ""}},
      // Removing the last item moves the highlight up to the new last one.
      {kHeadings, {"A", "B", "C"}, "<Down><Down>r", {said("B")}, 2, {"A", "B", ""}},
      {kSubtitles, {"A", "B"}, "r", {said("B")}, 1, {"B", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + " " + c.keys + " on " + std::to_string(c.items.size()));
    // The conditional yields the chosen list itself, not a copy, so the assignment fills the
    // member that belongs to the section.
    ConfigParts parts;
    (c.section == kSubtitles  ? parts.subtitles
     : c.section == kHeadings ? parts.headings
                              : parts.auto_search) = c.items;
    // Each search term gets its own count of 0, so that terms and counts start out equal in
    // number.
    if (c.section == kAutoSearch)
      parts.hit_line = "[auto-stat] " + repeat(" 0", static_cast<int>(c.items.size()));
    use(parts);
    // The script without its final "r": the baseline has the same moves, and only the removal is
    // heard in addition.
    const std::string moves = c.keys.substr(0, c.keys.size() - 1);
    const auto before = open(c.section, moves);
    const auto r = open(c.section, c.keys);
    EXPECT_EQ(heard_since(before, r), c.heard);
    // Rounded up to whole pages: no items give 0 pages, 1 to 20 items give 1.
    const int pages = (c.total + 19) / 20;
    // Only the end of row 1 is compared, which spares the table the title of each section.
    EXPECT_EQ(r.row(1).substr(r.row(1).size() - page_line(1, pages, c.total).size()),
              page_line(1, pages, c.total));
    for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(r.row(4 + static_cast<int>(i)), c.rows[i]) << i;
  }
}

TEST_F(ListEditor, TenItemsLessItemSeven) {
  headings(10);
  // Six <Down> reach item 7. The highlight stays in row 7, where item 8 moves in, and the empty
  // tenth text checks that the row item 10 left is cleared.
  const auto r = open(kHeadings, repeat("<Down>", 6) + "r");
  const Texts expected{"Item 01", "Item 02", "Item 03", "Item 04", "Item 05",
                       "Item 06", "Item 08", "Item 09", "Item 10", ""};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(r.row(4 + i), expected[static_cast<std::size_t>(i)]);
  EXPECT_EQ(highlighted_row(r), 7);
  EXPECT_EQ(r.spoken().back(), "Item 08");
}

TEST_F(ListEditor, AnEmptiedSubtitleListTakesTheNextAddInItsPlace) {
  parts_.subtitles = {"Westerns"};
  use(parts_);
  // The add fills the empty item that "r" left instead of following it, so the total stays 1 and
  // row 5 stays empty.
  const auto r = open(kSubtitles, "raHumor<Enter>");
  EXPECT_EQ(r.row(1), title_row("[subtitles]", page_line(1, 1, 1)));
  EXPECT_EQ(r.row(4), "Humor");
  EXPECT_EQ(r.row(5), "");
  run(open_section(kSubtitles) + "raHumor<Enter>s");
  ConfigParts expected = parts_;
  expected.subtitles = {"Humor"};
  EXPECT_EQ(config_on_disk(), expected.text()) << "read back, the list holds Humor";
  // Emptied and saved, the list is written as one empty line.
  restore_config();
  run(open_section(kSubtitles) + "rs");
  // After "[subtitles]" one empty line is the emptied item and the next one ends the section.
  // "[auto-search]", which has no items at all, has only the second.
  EXPECT_EQ(config_on_disk(),
            "[config] 00000000000000000\r\n\r\n[subtitles]\r\n\r\n\r\n[headings]\r\n"
            "FICTION\r\nNONFICTION\r\n\r\n[auto-search]\r\n\r\n[append] NUMBER TITLE\r\n"
            "[export] NUMBER\r\n[auto-stat] \r\n");
}

TEST_F(ListEditor, UpperCaseLettersAndPlainArrowCodesDoNothing) {
  headings(25);
  const auto before = open(kHeadings, "<Down>");
  const auto r = open(kHeadings, "<Down>AERSHPIQ");
  EXPECT_EQ(r.dump(), before.dump());
  EXPECT_EQ(r.heard, before.heard);
  EXPECT_EQ(config_on_disk(), parts_.text());
}

// Ten terms whose counts equal their numbers, so a count that parts from its term is seen at once.
// Option 17 makes the editor show the counts.
class AutoSearchHits : public ListEditor {
 protected:
  void SetUp() override {
    parts_.auto_search = numbered_items(10, "Term ");
    parts_.hit_line = "[auto-stat]  1 2 3 4 5 6 7 8 9 10";
    parts_.option(17, '1');
    use(parts_);
  }
  // The file after a save of section 4 with these counts.
  std::string saved_with(const std::vector<std::string>& terms, const std::string& counts) {
    // Each count in the string brings its own leading space, as in " 1 2 3", which gives two
    // spaces after "[auto-stat]". The extra line end is the empty line that a save of this section
    // writes.
    ConfigParts expected = parts_;
    expected.auto_search = terms;
    expected.hit_line = "[auto-stat] " + counts;
    return expected.text() + "\r\n";
  }
};

TEST_F(AutoSearchHits, CountsStandAtColumn35AndTheHighlightedOneIsHeard) {
  const auto menu = run("<F2><Down><Down><Down>");
  const auto r = open(kAutoSearch);
  EXPECT_EQ(heard_since(menu, r), (std::vector<Heard>{said("[auto-search]"), said("Term 01"), said("1")}));
  EXPECT_EQ(r.row(4), padded("Term 01", 35) + " 1");
  EXPECT_EQ(r.row(13), padded("Term 10", 35) + " 10");
  EXPECT_TRUE(colours_are(r, 4, 1, 7, 15, 0));
  // The highlight has a second part over the count, three columns wide although " 1" fills only
  // two.
  EXPECT_TRUE(colours_are(r, 4, 35, 37, 15, 0));
  EXPECT_TRUE(colours_are(r, 5, 1, 80, 7, 0));
  EXPECT_TRUE(cursor_at(r, 4, 1));

  // With option 17 off the same list shows and speaks the terms alone.
  parts_.option(17, '0');
  use(parts_);
  const auto plain = open(kAutoSearch);
  EXPECT_EQ(plain.row(4), "Term 01");
  EXPECT_EQ(plain.spoken().back(), "Term 01");
}

TEST_F(AutoSearchHits, CountsMoveWithTheirTermsOnRemove) {
  // Term 07 goes and Term 08 takes its row with its own count 8, not the 7 that stood there.
  const auto r = open(kAutoSearch, repeat("<Down>", 6) + "r");
  EXPECT_EQ(r.row(10), padded("Term 08", 35) + " 8");
  EXPECT_EQ(r.row(12), padded("Term 10", 35) + " 10");
  EXPECT_EQ(r.row(13), "");
  const auto spoken = r.spoken();
  EXPECT_EQ(Texts(spoken.end() - 2, spoken.end()), (Texts{"Term 08", "8"}));

  run(open_section(kAutoSearch) + repeat("<Down>", 6) + "rs");
  Texts terms = numbered_items(10, "Term ");
  terms.erase(terms.begin() + 6);
  EXPECT_EQ(config_on_disk(), saved_with(terms, " 1 2 3 4 5 6 8 9 10"));
}

TEST_F(AutoSearchHits, AnEditedTermStartsAgainAtZeroAndSoDoesANewOne) {
  const auto r = open(kAutoSearch, "<Down><Down>eThird term<Enter>");
  EXPECT_EQ(r.row(6), padded("Third term", 35) + " 0");
  // The edit sets the third count to 0 and the add appends another 0, while the counts between
  // them stay.
  run(open_section(kAutoSearch) + "<Down><Down>eThird term<Enter>aNew term<Enter>s");
  Texts terms = numbered_items(10, "Term ");
  terms[2] = "Third term";
  terms.push_back("New term");
  EXPECT_EQ(config_on_disk(), saved_with(terms, " 1 2 0 4 5 6 7 8 9 10 0"));
}

TEST_F(AutoSearchHits, EscSavesUnderAutoSaveOnly) {
  const std::string original = config_on_disk();
  // Option 16 is still off, so <Esc> drops the removal and the file keeps every term.
  run(open_section(kAutoSearch) + "r<Esc>");
  EXPECT_EQ(config_on_disk(), original);
  parts_.option(16, '1');
  use(parts_);
  run(open_section(kAutoSearch) + "r<Esc>");
  Texts terms = numbered_items(10, "Term ");
  terms.erase(terms.begin());
  EXPECT_EQ(config_on_disk(), saved_with(terms, " 2 3 4 5 6 7 8 9 10"));
}

TEST_F(ListEditor, DuplicatesAreDroppedOnlyUnderOption15AndOnlyWhenExact) {
  struct Case {
    char option_15;
    std::string typed;
    Texts headings;  // after the add
    bool beeps;
  };
  // A dropped duplicate is the later copy: the list keeps its old order and a beep is heard. A
  // different case or one trailing space is enough to make the text a new item.
  const std::vector<Case> cases{
      {'1', "FICTION", {"FICTION", "NONFICTION"}, true},
      {'0', "FICTION", {"FICTION", "NONFICTION", "FICTION"}, false},
      {'1', "Fiction", {"FICTION", "NONFICTION", "Fiction"}, false},
      {'1', "FICTION ", {"FICTION", "NONFICTION", "FICTION "}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.option_15) + " [" + c.typed + "]");
    ConfigParts parts;
    parts.option(15, c.option_15);
    use(parts);
    const auto before = open(kHeadings);
    const auto r = open(kHeadings, "a" + c.typed + "<Enter>");
    const auto heard = heard_since(before, r);
    // The two checks below read the first and last sound, which must exist.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front() == beep(), c.beeps);
    // The highlight ends on the last item either way: the added text, or "NONFICTION" when the
    // duplicate was dropped.
    EXPECT_EQ(heard.back(), said(c.headings.back()));
    run(open_section(kHeadings) + "a" + c.typed + "<Enter>s");
    ConfigParts expected = parts;
    expected.headings = c.headings;
    EXPECT_EQ(config_on_disk(), expected.text());
  }
}

TEST_F(AutoSearchHits, ADroppedDuplicateTakesItsCountAlong) {
  parts_.option(15, '1');
  use(parts_);
  const auto r = open(kAutoSearch, "aTerm 03<Enter>");
  EXPECT_EQ(r.beeps(), 1);
  EXPECT_EQ(r.row(1), title_row("[auto-search]", page_line(1, 1, 10)));
  // The 0 that came with the second "Term 03" must go with it. The first one keeps its 3, and the
  // line still has ten counts.
  run(open_section(kAutoSearch) + "aTerm 03<Enter>s");
  EXPECT_EQ(config_on_disk(), saved_with(numbered_items(10, "Term "), " 1 2 3 4 5 6 7 8 9 10"));
}

TEST_F(ListEditor, EachListIsSavedWithSAndWithEscUnderAutoSave) {
  struct Case {
    int section;
    char auto_save;
    std::string exit;
    bool saved;
  };
  const std::vector<Case> cases{
      {kSubtitles, '0', "s", true},  {kSubtitles, '0', "<Esc>", false},  {kSubtitles, '1', "<Esc>", true},
      {kHeadings, '0', "s", true},   {kHeadings, '0', "<Esc>", false},   {kHeadings, '1', "<Esc>", true},
      {kAutoSearch, '0', "s", true}, {kAutoSearch, '0', "<Esc>", false}, {kAutoSearch, '1', "<Esc>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + " " + c.auto_save + " " + c.exit);
    ConfigParts parts;
    parts.subtitles = {"Westerns"};
    parts.auto_search = {"Grafton"};
    parts.hit_line = "[auto-stat]  4";
    parts.option(16, c.auto_save);
    use(parts);
    // The same add runs in every case, and only the leaving key and option 16 decide whether it
    // reaches the file.
    run(open_section(c.section) + "aAdded<Enter>" + c.exit);
    ConfigParts expected = parts;
    std::string tail;
    if (c.saved) {
      if (c.section == kSubtitles) expected.subtitles.push_back("Added");
      if (c.section == kHeadings) expected.headings.push_back("Added");
      if (c.section == kAutoSearch) {
        expected.auto_search.push_back("Added");
        // Option 17 is off here, yet the new term's count is written: the counts are kept even
        // when they are not shown.
        expected.hit_line = "[auto-stat]  4 0";
        tail = "\r\n";  // the save writes an empty line after the hit count line
      }
    }
    EXPECT_EQ(config_on_disk(), expected.text() + tail);
  }
}

TEST_F(ListEditor, ASaveSpeaksItsMessageAndLeavesTheCursorOnTheItem) {
  parts_.option(7, '1');
  use(parts_);
  const auto before = open(kHeadings, "<Down>");
  const auto r = open(kHeadings, "<Down>s");
  // The item is not spoken again after the save, though the cursor is back on it.
  EXPECT_EQ(heard_since(before, r), std::vector<Heard>{said("saving Configuration...")});
  EXPECT_EQ(r.row(24), "");
  EXPECT_TRUE(cursor_at(r, 5, 1));
}

TEST_F(ListEditor, AFailedSaveIsReportedAndTheEditorGoesOn) {
  parts_.option(7, '1');
  use(parts_);
  testing::FaultyFileSystem faulty(dir_.path());
  // The first rename is refused with "permission denied". The old file must then stay whole, and
  // the temporary file must be gone.
  faulty.fail(testing::FaultStep::Rename, 1, EACCES);
  const auto before = open(kHeadings, "aSCIENCE<Enter>");
  // The <Up> after the failed save moves from SCIENCE in row 3 to NONFICTION, which shows that the
  // editor still takes keys and has kept the unsaved item.
  const auto r = run(open_section(kHeadings) + "aSCIENCE<Enter>s<Up>", &faulty);
  EXPECT_EQ(config_on_disk(), parts_.text());
  EXPECT_EQ(testing::temporary_files(dir_.path()), std::vector<std::string>{});
  const std::string reason = "could not save " + dir_.file("qvl.cfg") + ": Permission denied";
  EXPECT_EQ(heard_since(before, r),
            (std::vector<Heard>{said("saving Configuration..."), said(reason), said("NONFICTION")}));
  // The reason holds a path and may be longer than the screen is wide: it is spoken whole but
  // shown only up to column 80, and it is still there after the <Up>.
  EXPECT_EQ(r.row(24), reason.substr(0, 80));
  EXPECT_TRUE(cursor_at(r, 5, 1));
}

TEST_F(ListEditor, AnAddedHeadingChangesTheNextClassification) {
  parts_.headings = {"FICTION"};
  use(parts_);
  const auto unchanged = run("<Enter>");
  // Thirty characters take in two blanks after the heading, so a longer heading could not pass.
  EXPECT_EQ(unchanged.row(25).substr(0, 30), "Volume 13, Number 3  FICTION  ");
  // Two <Esc> lead back through the menu to the entry screen. Nothing is saved on the way, so the
  // new heading acts from the running session's list.
  const auto r = run(open_section(kHeadings) + "aSCIENCE<Enter><Esc><Esc><Enter>");
  EXPECT_EQ(r.row(25).substr(0, 30), "Volume 13, Number 3  SCIENCE  ");
  EXPECT_EQ(r.row(1), "The Second Book RC 1002");
  // An edit that keeps the list's length acts at once too.
  parts_.headings = {"FICTION", "NONFICTION"};
  use(parts_);
  const auto edited = run(open_section(kHeadings) + "<Down>eSCIENCE<Enter><Esc><Esc><Enter>");
  EXPECT_EQ(edited.row(25).substr(0, 30), "Volume 13, Number 3  SCIENCE  ");
}

TEST_F(ListEditor, AnAddedSubtitleChangesTheNextCassetteCategory) {
  use_catalogue("cassette.txt");
  parts_.subtitles = {"Westerns"};
  use(parts_);
  const auto unchanged = run("<Enter>");
  EXPECT_EQ(unchanged.row(25).substr(0, 46), "CASSETTE BOOKS  FICTION Westerns              ");
  // Again without a save: the same <Enter> that showed Westerns now finds the added subtitle.
  const auto r = run(open_section(kSubtitles) + "aHorror Tales<Enter><Esc><Esc><Enter>");
  EXPECT_EQ(r.row(25).substr(0, 46), "CASSETTE BOOKS  FICTION Horror Tales          ");
}

TEST_F(ListEditor, AnAddedSearchTermActsOnTheNextAutoSearch) {
  parts_.option(17, '1');
  use(parts_);
  // "a" finds the entry whose annotation holds the new term, and the editor then counts its hit.
  const auto r = run(open_section(kAutoSearch) + "aquasars<Enter><Esc><Esc>a<F2><Enter>");
  EXPECT_EQ(r.row(1), title_row("[auto-search]", page_line(1, 1, 1)));
  EXPECT_EQ(r.row(4), padded("quasars", 35) + " 1");
  // This run stops before the editor is opened again, to see the entry found and the term shown on
  // row 24.
  const auto found = run(open_section(kAutoSearch) + "aquasars<Enter><Esc><Esc>a");
  EXPECT_EQ(found.row(1), "The Second Book RC 1002");
  EXPECT_EQ(found.row(24), "quasars");
}

}  // namespace
}  // namespace qvl::settings_test
