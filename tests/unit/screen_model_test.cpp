// The screen model's grid under wide and combining characters, and what plan_frame sends.
#include "seams/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seams/frame.h"

namespace qvl {
namespace {

// Checks how the screen grid stores characters of different widths, and which runs of cells
// plan_frame picks for the terminal. The width tests write UTF-8 text and read back cells, row
// text and the cursor. The Plan tests start from two painted rows and compare them with another
// ScreenModel standing for what the terminal shows, either blank or a copy that has to be taken
// before the screen is changed. Each run in a plan gives row, column, number of cells and whether
// it is spoken.
const std::string kWideA = "\xEF\xBC\xA1";  // U+FF21 FULLWIDTH LATIN CAPITAL LETTER A
const std::string kAcute = "\xCC\x81";      // U+0301 COMBINING ACUTE ACCENT
// Built from kAcute, so it has to stay below it: these strings are initialised in the order they
// are written.
const std::string kEAcute = "e" + kAcute;   // e and its mark

// Expects valid UTF-8, as the length is taken from the first byte alone: EF gives 3 for kWideA, CC
// gives 2 for kAcute.
void write_utf8(ScreenModel& screen, const std::string& text) {
  // One character at a time, as the console hands them over.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    // Where char is signed, EF would be negative and fail every comparison below, hence the cast.
    const auto lead = static_cast<unsigned char>(text[i]);
    // Tested from the largest down, since a lead byte of F0 or more would pass the smaller limits
    // too.
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    if (length == 1)
      screen.write(text.substr(i, 1));
    else
      screen.write_utf8_char(text.substr(i, length));
    i += length;
  }
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ScreenModelWidths, StandardWidthsOfWideCombiningAndPlainCharacters) {
  EXPECT_EQ(standard_char_width(U'a'), 1);
  EXPECT_EQ(standard_char_width(U'\u00E9'), 1);
  EXPECT_EQ(standard_char_width(U'\uFF21'), 2);
  EXPECT_EQ(standard_char_width(U'\u4E2D'), 2);
  EXPECT_EQ(standard_char_width(U'\u0301'), 0);
}

TEST(ScreenModelWidths, FortyWideLettersFillOneRowAndTheRestWraps) {
  ScreenModel screen;
  // 47 letters of two cells make 94: 80 fill row 1 and 14 go to row 2, which leaves the cursor at
  // column 15.
  write_utf8(screen, repeat(kWideA, 47));
  EXPECT_EQ(screen.row_text(1), repeat(kWideA, 40));
  EXPECT_EQ(screen.row_text(2), repeat(kWideA, 7));
  EXPECT_TRUE(screen.cell(1, 2).continuation);
  EXPECT_FALSE(screen.cell(1, 3).continuation);
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.col(), 15);
  EXPECT_EQ(screen.cells_written(), 94u);
}

TEST(ScreenModelWidths, AWideCharacterThatDoesNotFitInColumn80MovesWholeToTheNextRow) {
  ScreenModel screen;
  screen.write(std::string(79, 'x'));
  write_utf8(screen, kWideA);
  EXPECT_EQ(screen.row_text(1), std::string(79, 'x'));  // column 80 is left blank
  EXPECT_EQ(screen.row_text(2), kWideA);
  EXPECT_TRUE(screen.cell(2, 2).continuation);
}

TEST(ScreenModelWidths, ACombiningMarkJoinsItsBaseCell) {
  ScreenModel screen;
  write_utf8(screen, "Caf" + kEAcute + "!");
  EXPECT_EQ(screen.row_text(1), "Caf" + kEAcute + "!");
  EXPECT_EQ(ScreenModel::cell_text(screen.cell(1, 4)), kEAcute);
  // "!" landing in column 5 shows that the mark took up no column.
  EXPECT_EQ(screen.cell(1, 5).ch, '!');
  // A mark after a wide character joins the character, not its right half.
  ScreenModel wide;
  write_utf8(wide, kWideA + kAcute);
  EXPECT_EQ(ScreenModel::cell_text(wide.cell(1, 1)), kWideA + kAcute);
  EXPECT_EQ(wide.col(), 3);
}

TEST(ScreenModelWidths, WritingOverHalfAWideCharacterBlanksTheOtherHalf) {
  ScreenModel screen;
  write_utf8(screen, kWideA + kWideA);
  screen.move(1, 2);
  screen.write("b");
  // Column 2 was the right half of the first letter, so its left half in column 1 turns blank.
  EXPECT_EQ(screen.row_text(1), " b" + kWideA);
  screen.move(1, 3);
  screen.write("c");
  // This time the left half is overwritten: column 4 becomes an ordinary blank, and row_text
  // leaves it off the end.
  EXPECT_EQ(screen.row_text(1), " bc");
  EXPECT_FALSE(screen.cell(1, 4).continuation);
}

TEST(ScreenModelWidths, TheWidthComesFromTheTerminal) {
  ScreenModel screen;
  screen.set_char_width([](char32_t) { return 1; });
  write_utf8(screen, kWideA + kWideA);
  EXPECT_EQ(screen.col(), 3);
  EXPECT_FALSE(screen.cell(1, 2).continuation);
}

// plan_frame over a screen with two rows of text.
class Plan : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture, so changes to screen_ do not carry over. Row 1 holds
  // 10 cells of text, row 25 holds 11.
  void SetUp() override {
    screen_.move(1, 1);
    screen_.write("Ann Author");
    screen_.move(25, 1);
    screen_.write("status line");
  }
  // Stamps the place with the scroll count at the time of the call, from which plan_frame can tell
  // how far the text has moved since.
  SpokenPlace place(int row, int col, std::uint64_t cells) const {
    return {row, col, cells, screen_.scroll_count()};
  }
  ScreenModel screen_;
};

TEST_F(Plan, ASpokenTextIsSentEvenWhenTheTerminalShowsItAlready) {
  const ScreenModel shown = screen_;
  const std::vector<SpokenPlace> spoken{place(1, 1, 10)};
  EXPECT_EQ(plan_frame(Frame{screen_, spoken}, &shown), (std::vector<SentRun>{{1, 1, 10, true}}));
  EXPECT_TRUE(plan_frame(Frame{screen_, {}}, &shown).empty());
}

TEST_F(Plan, SpokenTextsComeFirstInSpeechOrderThenChangedCellsByRow) {
  ScreenModel shown;
  const std::vector<SpokenPlace> spoken{place(25, 1, 6), place(1, 5, 6)};
  // The blanks at row 1 column 4 and row 25 column 7 match the empty screen, so the unspoken runs
  // are only "Ann", 3 cells, and "line", 4 cells.
  EXPECT_EQ(plan_frame(Frame{screen_, spoken}, &shown),
            (std::vector<SentRun>{{25, 1, 6, true}, {1, 5, 6, true}, {1, 1, 3, false}, {25, 8, 4, false}}));
}

TEST_F(Plan, OnAScreenChangedInPlaceTheChangedCellsLeadAndTheSpokenTextsEndTheFrame) {
  // A menu move: row 1 loses the highlight (a changed cell run), row 25 takes it and is spoken.
  const ScreenModel shown = screen_;
  screen_.move(1, 1);
  screen_.set_colors(7, 1);
  screen_.write("Ann Author");
  const std::vector<SpokenPlace> spoken{place(25, 1, 6)};
  // The new background changes the blank between the words as well, so all 10 cells form one run.
  // The flag in the Frame alone decides the order: the same input with false puts the spoken run
  // first.
  EXPECT_EQ(plan_frame(Frame{screen_, spoken, true}, &shown),
            (std::vector<SentRun>{{1, 1, 10, false}, {25, 1, 6, true}}));
  EXPECT_EQ(plan_frame(Frame{screen_, spoken, false}, &shown),
            (std::vector<SentRun>{{25, 1, 6, true}, {1, 1, 10, false}}));
}

TEST_F(Plan, ShortUnchangedGapsAreBridgedLongOnesMovedOver) {
  const ScreenModel shown = screen_;
  screen_.move(1, 1);
  screen_.write("B");
  screen_.move(1, 4);
  screen_.write("X");  // two unchanged cells between: sent along
  screen_.move(1, 20);
  screen_.write("Y");  // far: a run of its own
  // Columns 1 and 4 changed, and sending 2 and 3 along makes one run of 4 cells. The 15 unchanged
  // cells before column 20 are not sent.
  EXPECT_EQ(plan_frame(Frame{screen_, {}}, &shown),
            (std::vector<SentRun>{{1, 1, 4, false}, {1, 20, 1, false}}));
}

TEST_F(Plan, ALaterTextOverTheSameCellsOwnsThemAndNoCellIsSentTwice) {
  ScreenModel shown;
  const std::vector<SpokenPlace> spoken{place(1, 1, 10), place(1, 5, 6)};
  // The second text owns columns 5 to 10, which cuts the first from 10 cells to 4. Its blank in
  // column 4 is sent although it is unchanged, because it is part of a spoken text.
  EXPECT_EQ(plan_frame(Frame{screen_, spoken}, &shown),
            (std::vector<SentRun>{{1, 1, 4, true}, {1, 5, 6, true}, {25, 1, 11, false}}));
}

TEST_F(Plan, ATextThatWrappedIsSentRowByRowAndFollowsAScroll) {
  ScreenModel screen;
  screen.move(24, 75);
  // Has to be taken before the write and the line end: the scroll that follows raises the count by
  // one, and that difference moves the text from row 24 to row 23.
  const SpokenPlace wrapped{24, 75, 10, screen.scroll_count()};
  screen.write("abcdefghij");  // row 24 columns 75-80, row 25 columns 1-4
  screen.line_end();           // row 25 scrolls up: the text is on rows 23 and 24 now
  ScreenModel shown;
  const std::vector<SpokenPlace> spoken{wrapped};
  const auto runs = plan_frame(Frame{screen, spoken}, &shown);
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(runs[0], (SentRun{23, 75, 6, true}));
  EXPECT_EQ(runs[1], (SentRun{24, 1, 4, true}));
}

TEST_F(Plan, NothingShownMeansEveryCellIsSent) {
  const auto runs = plan_frame(Frame{screen_, {}}, nullptr);
  int cells = 0;
  for (const SentRun& run : runs) cells += run.cells;
  // With nothing to compare against, blanks are sent too. Only the sum is checked, so the plan may
  // divide the cells into runs as it likes.
  EXPECT_EQ(cells, kScreenRows * kScreenCols);
}

}  // namespace
}  // namespace qvl
