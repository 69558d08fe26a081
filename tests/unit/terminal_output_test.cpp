// The bytes a frame sends to a real terminal, built from the terminal's terminfo description:
// each spoken text whole after one move, no move where the cursor already stands, padding
// carried out rather than sent as text, and the cursor left at the model's cursor.
#include "platform/terminal_output.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qvl {
namespace {

class TerminalBytes : public ::testing::Test {
 protected:
  void use(const char* name) {
    int error = 0;
    ASSERT_EQ(setupterm(const_cast<char*>(name), STDOUT_FILENO, &error), OK) << name;
    output_.start();
  }
  void TearDown() override {
    if (cur_term != nullptr) del_curterm(cur_term);
  }
  std::string cursor_to(int row, int col) const {
    return tiparm(tigetstr(const_cast<char*>("cup")), row - 1, col - 1);
  }
  TerminalOutput output_;
};

TEST_F(TerminalBytes, SpokenTextsComeWholeAfterOneMoveAndTheCursorEndsAtTheModelsCursor) {
  use("xterm-256color");
  ScreenModel screen;
  screen.move(3, 1);
  screen.write("Author: ");
  screen.write("Ann Author");
  screen.move(9, 1);
  const ScreenModel shown = screen;  // the terminal shows it all already
  const std::vector<SpokenPlace> spoken{{3, 1, 8, 0}, {3, 9, 10, 0}};
  const std::string bytes = output_.frame_bytes(Frame{screen, spoken}, &shown);
  const std::size_t move = bytes.find(cursor_to(3, 1));
  ASSERT_NE(move, std::string::npos);
  const std::size_t text = bytes.find("Author: Ann Author");  // the second follows on, no move
  ASSERT_NE(text, std::string::npos) << bytes;
  EXPECT_LT(move, text);
  EXPECT_EQ(bytes.find(cursor_to(3, 9)), std::string::npos);
  EXPECT_TRUE(bytes.ends_with(cursor_to(9, 1)));
  // Nothing spoken, nothing changed: only the cursor is placed.
  EXPECT_EQ(output_.frame_bytes(Frame{screen, {}}, &shown), cursor_to(9, 1));
}

TEST_F(TerminalBytes, PaddingIsCarriedOutNotSent) {
  use("vt100");  // its strings carry delays such as $<5>
  ScreenModel screen;
  screen.write("RC 40101");
  const std::string bytes = output_.frame_bytes(Frame{screen, {}}, nullptr);
  EXPECT_NE(bytes.find("RC 40101"), std::string::npos);
  EXPECT_EQ(bytes.find("$<"), std::string::npos);
}

TEST_F(TerminalBytes, ARowBlankToItsEndIsErasedWhereTheTerminalErasesInColour) {
  use("xterm-256color");  // bce: an erase paints the current background
  ScreenModel shown;
  shown.move(11, 1);
  shown.write("a line of the entry before");
  ScreenModel screen;
  const std::string bytes = output_.frame_bytes(Frame{screen, {}}, &shown);
  // The move, the colours the erase paints with, the erase; no blanks written.
  const std::size_t move = bytes.find(cursor_to(11, 1));
  ASSERT_NE(move, std::string::npos) << bytes;
  EXPECT_NE(bytes.find(tigetstr(const_cast<char*>("el")), move), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("    "), std::string::npos) << bytes;
}

}  // namespace
}  // namespace qvl
