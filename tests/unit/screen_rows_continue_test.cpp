// The screen model's mark on rows whose text ran on into the next row: the printed text after
// qvl ends joins such rows into one line. And its mark on the cells where a spoken text begins:
// the printed text starts a line there, so texts drawn side by side are read back apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seams/screen_model.h"

namespace qvl {
namespace {

TEST(RowsThatContinue, TextPastColumn80MarksItsRowOnly) {
  ScreenModel screen;
  screen.write(std::string(85, 'a'));
  EXPECT_TRUE(screen.continues(1));
  EXPECT_FALSE(screen.continues(2));

  screen.line_end();  // row 3: exactly 80 cells, then a line end of its own
  screen.write(std::string(80, 'b'));
  screen.line_end();
  EXPECT_FALSE(screen.continues(3));
  EXPECT_EQ(screen.row(), 4);
}

TEST(RowsThatContinue, RewritingColumn80TakesTheMarkAway) {
  ScreenModel screen;
  screen.write(std::string(100, 'a'));
  screen.move(1, 1);
  screen.write(std::string(80, ' '));
  EXPECT_FALSE(screen.continues(1));
  screen.write("x");  // runs on again
  EXPECT_TRUE(screen.continues(1));
}

TEST(RowsThatContinue, MarksScrollWithTheirRowsAndClearGoesBack) {
  ScreenModel screen;
  screen.move(25, 1);
  screen.write(std::string(81, 'z'));  // row 25 runs on: the screen scrolls up one row
  EXPECT_TRUE(screen.continues(24));
  EXPECT_FALSE(screen.continues(25));
  EXPECT_EQ(screen.row_text(25), "z");
  screen.clear();
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_FALSE(screen.continues(row)) << row;
}

std::vector<std::string> printed(const ScreenModel& screen) {
  std::vector<std::string> lines;
  for (const std::vector<Cell>& line : printed_lines(screen)) {
    std::string text;
    for (const Cell& cell : line) text += ScreenModel::cell_text(cell);
    lines.push_back(text);
  }
  return lines;
}

// Writes `text` at the cursor as a spoken text: its first cell marked, as the console does.
void speak(ScreenModel& screen, const std::string& text) {
  const auto [row, col] = screen.next_cell();
  const std::uint64_t scrolls = screen.scroll_count();
  screen.write(text);
  const int now_row = row - static_cast<int>(screen.scroll_count() - scrolls);
  if (now_row >= 1) screen.mark_text_start(now_row, col);
}

TEST(PrintedLines, ASpokenTextAfterOtherTextBeginsALineOfItsOwn) {
  ScreenModel side_by_side;
  speak(side_by_side, "ARGUMENT Error");
  speak(side_by_side, std::string(70, 'u'));  // runs on into row 2
  side_by_side.line_end();
  side_by_side.line_end();
  speak(side_by_side, "next");
  EXPECT_EQ(printed(side_by_side),
            (std::vector<std::string>{"ARGUMENT Error", std::string(70, 'u'), "", "next"}));
  EXPECT_EQ(side_by_side.row_text(1), "ARGUMENT Error" + std::string(66, 'u'))
      << "the screen keeps its layout";

  ScreenModel indented;  // blanks before a text (the exit screen's centring) stay with it
  indented.write("      ");
  speak(indented, "Title");
  EXPECT_EQ(printed(indented), std::vector<std::string>{"      Title"});

  ScreenModel drawn_only;  // text only drawn, not spoken, makes no line of its own
  speak(drawn_only, "spoken ");
  drawn_only.write("drawn");
  EXPECT_EQ(printed(drawn_only), std::vector<std::string>{"spoken drawn"});

  ScreenModel overwritten;  // a text drawn over a spoken one takes its mark away
  speak(overwritten, "first ");
  speak(overwritten, "second");
  overwritten.move(1, 7);
  overwritten.write("SECOND");
  EXPECT_EQ(printed(overwritten), std::vector<std::string>{"first SECOND"});
}

TEST(PrintedLines, MarksScrollWithTheirRowsAndClearGoesBack) {
  ScreenModel screen;
  screen.move(25, 1);
  speak(screen, "one ");
  speak(screen, "two");
  screen.line_end();  // scrolls: the row is 24 now
  EXPECT_TRUE(screen.starts_text(24, 5));
  EXPECT_FALSE(screen.starts_text(25, 5));
  EXPECT_EQ(printed(screen).back(), "two");
  screen.clear();
  EXPECT_FALSE(screen.starts_text(24, 5));
  EXPECT_TRUE(printed(screen).empty());
}

}  // namespace
}  // namespace qvl
