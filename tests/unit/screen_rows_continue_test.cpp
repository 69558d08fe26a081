// The screen model's mark on rows whose text ran on into the next row: the printed text after
// qvl ends joins such rows into one line.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace qvl
