// What each frame sends to the terminal, for a screen reader that reads the output stream: the
// texts spoken since the last frame, each whole and in the order spoken, and the cells that
// changed; an unchanged status line is not sent again. A screen drawn anew sends its spoken
// texts first; a change in place (a menu move, a prompt) ends with what is spoken, where the
// cursor rests. Also a terminal too small to show the first screen, which holds its speech back
// until it is large enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::run_session;
using qvl::testing::SentText;
using qvl::testing::SessionResult;

namespace {

const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "browse";

class ScreenOutput : public qvl::testing::SessionFixture {
 protected:
  void SetUp() override {
    copy_catalogue(kFixtures / "five.txt");
    copy_config(kFixtures / "qvl.cfg");  // options 1 to 10 on
  }
  // Option 18 on as well as options 1 to 10.
  void hear_prompts() { set_options("111111111100000001"); }
  SessionResult run(std::string keys, bool too_small = false) {
    qvl::testing::SessionSetup s = setup(std::move(keys));
    s.record_frames = true;
    s.too_small = too_small;
    return run_session(s);
  }
};

std::vector<SentText> spoken_texts(const std::vector<SentText>& frame) {
  std::vector<SentText> out;
  std::copy_if(frame.begin(), frame.end(), std::back_inserter(out),
               [](const SentText& t) { return t.spoken; });
  return out;
}

std::vector<std::string> texts_of(const std::vector<SentText>& sent) {
  std::vector<std::string> out;
  for (const SentText& t : sent) out.push_back(t.text);
  return out;
}

TEST_F(ScreenOutput, AnEnterWithinAHeadingSendsItsSpokenTextsWholeInOrderAndNotTheStatusLine) {
  const auto before = run("");
  const auto r = run("<Enter>");
  ASSERT_FALSE(r.sent.empty());
  const std::vector<SentText>& frame = r.sent.back();
  // What the Enter made heard is exactly what the frame sends as spoken, in the same order.
  const auto heard = r.spoken();
  const std::vector<std::string> heard_now(
      heard.begin() + static_cast<std::ptrdiff_t>(before.spoken().size()), heard.end());
  EXPECT_EQ(texts_of(spoken_texts(frame)), heard_now);
  // The author and the narrator are those of the entry before, at the same places: still sent.
  EXPECT_EQ(before.row(3), r.row(3));
  EXPECT_NE(std::find(frame.begin(), frame.end(), SentText{3, 1, "Ann Author", true}), frame.end());
  EXPECT_NE(std::find(frame.begin(), frame.end(), SentText{4, 1, "Nora Narrator", true}), frame.end());
  // Row 25 (the status line with the bookmark marks) did not change and is not spoken.
  for (const SentText& t : frame) EXPECT_NE(t.row, 25) << t.text;
  // Unspoken changes are sent too, after the spoken texts: the blanks where the first entry's
  // longer lines were.
  const auto first_unspoken =
      std::find_if(frame.begin(), frame.end(), [](const SentText& t) { return !t.spoken; });
  EXPECT_TRUE(std::all_of(first_unspoken, frame.end(), [](const SentText& t) { return !t.spoken; }));
}

// The last run of a frame that shows anything: blanks say nothing to a screen reader.
const SentText* last_text(const std::vector<SentText>& frame) {
  for (auto it = frame.rbegin(); it != frame.rend(); ++it) {
    if (it->text.find_first_not_of(' ') != std::string::npos) return &*it;
  }
  return nullptr;
}

TEST_F(ScreenOutput, AMenuMoveSendsTheHighlightedItemLastWithTheCursorOnIt) {
  struct MenuMove {
    const char* keys;
    int left_row;  // the row the highlight left
    int new_row;
    const char* last;  // the last text sent: the highlighted item (its value, where it has one)
  };
  const MenuMove moves[] = {
      {"<F2><Down>", 4, 5, "[subtitles]"},                            // configuration editor
      {"<F2><Enter><Down>", 4, 5, "ON"},                              // speech options: TITLE, ON
      {"<F2><Down><Down><Enter><Down>", 4, 5, "NONFICTION"},          // the headings list
      {"<F2><Down><Down><Down><Down><Enter><Down>", 4, 5, "NUMBER"},  // the append template
  };
  for (const MenuMove& move : moves) {
    SCOPED_TRACE(move.keys);
    const auto r = run(move.keys);
    ASSERT_FALSE(r.sent.empty());
    const std::vector<SentText>& frame = r.sent.back();
    const SentText* last = last_text(frame);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->row, move.new_row);
    EXPECT_EQ(last->text, move.last);
    EXPECT_TRUE(last->spoken);
    // The item the highlight left goes out before the highlighted one.
    const auto left =
        std::find_if(frame.rbegin(), frame.rend(), [&](const SentText& t) { return t.row == move.left_row; });
    const auto first_new =
        std::find_if(frame.begin(), frame.end(), [&](const SentText& t) { return t.row == move.new_row; });
    ASSERT_NE(left, frame.rend()) << "the row the highlight left is sent";
    EXPECT_LT(std::distance(frame.begin(), left.base()) - 1, std::distance(frame.begin(), first_new));
    EXPECT_EQ(r.screen.row(), move.new_row);
    EXPECT_EQ(r.screen.col(), 1);
  }
}

std::string without_final_blanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Under option 18 what is heard as one text is sent as one: a label with its field, a menu item
// with its value, rows 5 and 6 with the labels they now show. Without it, the pieces as before.
TEST_F(ScreenOutput, TextsHeardWholeAreSentWhole) {
  struct SentCase {
    const char* options;  // option 12 on
    const char* keys;
    std::vector<SentText> sent;  // in this order, among the last frame's spoken texts
  };
  const SentCase cases[] = {
      {"111111111101000001",
       "",
       {{3, 1, "Author: Ann Author", true},
        {4, 1, "Narrated: Nora Narrator", true},
        {5, 1, "Prequel: RC 1002", true}}},
      {"11111111110100000",
       "",
       {{3, 1, "Author: ", true},
        {3, 9, "Ann Author", true},
        {4, 1, "Narrated: ", true},
        {4, 11, "Nora Narrator", true},
        {5, 1, "RC 1002", true}}},
      {"111111111101000001", "<Enter>", {{6, 1, "Sequel: RC 1001", true}}},
      {"111111111101000001", "<F2><Enter><Down>", {{5, 1, "TITLE" + std::string(34, ' ') + "ON", true}}},
      {"11111111110100000", "<F2><Enter><Down>", {{5, 1, "TITLE", true}, {5, 40, "ON", true}}},
  };
  for (const SentCase& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + c.keys);
    set_options(c.options);
    const auto r = run(c.keys);
    ASSERT_FALSE(r.sent.empty());
    const std::vector<SentText> spoken = spoken_texts(r.sent.back());
    std::vector<SentText> found;
    std::copy_if(spoken.begin(), spoken.end(), std::back_inserter(found), [&c](const SentText& t) {
      return std::find(c.sent.begin(), c.sent.end(), t) != c.sent.end();
    });
    EXPECT_EQ(found, c.sent);
  }
}

TEST_F(ScreenOutput, APromptAndTheKeysTypedAtItEndTheirFramesWithTheCursorAfterThem) {
  struct PromptCase {
    const char* keys;
    const char* last;  // the last text sent; null: only blanks (an erased key)
    int text_row;      // where that text stands
    int row;           // where the cursor waits for the next key
    int col;
  };
  const PromptCase prompts[] = {
      {"j", "Jump to #:", 24, 24, 12},
      {"j4", "4", 24, 24, 13},
      {"j42<BS>", nullptr, 24, 24, 13},
      // The number is typed over row 5 (row 6), where it will stand.
      {"<F7>", "PREQUEL-SEQUEL ENTRY FIELD", 24, 5, 1},
      {"<Enter><F8>", "PREQUEL-SEQUEL ENTRY FIELD", 24, 6, 1},
      {"<F3><Enter>", "BOOK NUMBER SEARCH: ", 15, 15, 21},
      {"m", "set bookmark: press 1 to 4", 24, 24, 27},
      {"u", "clear bookmark: press 1 to 4", 24, 24, 29},
      {"x", "run batch file: press 1 to 4", 24, 24, 29},
      {"j9<Enter>", "Process complete: End of file c=continue  e=end  r=restart", 24, 24, 1},
      {"<F2><Down><Down><Enter>a", "add: ", 24, 24, 6},
      {"<F2><Down><Down><Enter>e", "Edit:", 4, 4, 35},
  };
  for (const bool heard : {false, true}) {
    if (heard) hear_prompts();
    for (const PromptCase& prompt : prompts) {
      SCOPED_TRACE(std::string(prompt.keys) + (heard ? " with option 18" : ""));
      const auto r = run(prompt.keys);
      ASSERT_FALSE(r.sent.empty());
      const SentText* last = last_text(r.sent.back());
      if (prompt.last == nullptr) {
        EXPECT_EQ(last, nullptr);
      } else {
        ASSERT_NE(last, nullptr);
        // A blank the prompt ends in is sent only where it is spoken (unspoken, it changed no cell).
        EXPECT_EQ(without_final_blanks(last->text), without_final_blanks(prompt.last));
        EXPECT_EQ(last->row, prompt.text_row);
      }
      EXPECT_EQ(r.screen.row(), prompt.row);
      EXPECT_EQ(r.screen.col(), prompt.col);
    }
  }
}

// Under option 18 a key that changes nothing is answered on row 24: its frame sends the answer,
// spoken, and nothing else spoken, so a screen reader reading the stream hears what qvl's own
// speech says. The end-of-file prompt says its choices again, Esc on a prompt "cancelled".
TEST_F(ScreenOutput, AKeysAnswerIsWhatItsFrameSpeaks) {
  hear_prompts();
  struct AnswerCase {
    const char* keys;
    const char* answer;
    int row;  // where the cursor then waits
    int col;
  };
  const AnswerCase answers[] = {
      {"z", "z: no action, F1 for help", 1, 1},
      {"<Home>", "Home: no action, F1 for help", 1, 1},
      {"<F6>", "no sequel", 1, 1},
      {"<PgUp>", "already at the first entry", 1, 1},
      {"j<Esc>", "cancelled", 1, 1},
      {"j<Enter>", "no number typed", 1, 1},
      {"jx<Enter>", "not an entry number: x", 1, 1},
      {"j1<Enter>", "already at entry 1", 1, 1},
      {"<C-F9><F9>", "already at bookmark 1, entry 1", 1, 1},
      {"m<Esc>", "cancelled", 1, 1},
      {"x1", "no batch file 1", 1, 1},
      {"<C-F9><Esc>x", "staying", 1, 1},
      {"j9<Enter>?", "Process complete: End of file c=continue  e=end  r=restart", 24, 1},
      {"<F2><Down><Down><Enter>a<Esc>", "cancelled", 4, 1},
      {"<F2><Down><Down><Enter>a<Enter>", "nothing added", 4, 1},
  };
  for (const AnswerCase& c : answers) {
    SCOPED_TRACE(c.keys);
    const auto r = run(c.keys);
    ASSERT_FALSE(r.sent.empty());
    EXPECT_EQ(r.spoken().back(), c.answer);
    EXPECT_EQ(texts_of(spoken_texts(r.sent.back())), std::vector<std::string>{c.answer});
    const SentText* last = last_text(r.sent.back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->row, 24);
    EXPECT_EQ(r.row(24), c.answer);
    EXPECT_EQ(r.screen.row(), c.row);
    EXPECT_EQ(r.screen.col(), c.col);
  }
}

// Esc on a prompt whose screen is drawn anew when it closes (the search term, the prequel
// number): "cancelled" reaches the terminal first, in a frame of its own, then the screen.
TEST_F(ScreenOutput, EscOnAPromptSendsCancelledBeforeTheScreenItReturnsTo) {
  hear_prompts();
  for (const char* keys : {"<F3><Enter><Esc>", "<F7><Esc>"}) {
    SCOPED_TRACE(keys);
    const auto before = run(std::string(keys).substr(0, std::string(keys).size() - 5));
    const auto r = run(keys);
    ASSERT_EQ(r.sent.size(), before.sent.size() + 2) << "the frame of cancelled, then the screen";
    EXPECT_EQ(texts_of(spoken_texts(r.sent[r.sent.size() - 2])), std::vector<std::string>{"cancelled"});
    EXPECT_EQ(spoken_texts(r.sent.back()).front().row, 1) << "the screen drawn anew speaks from its top";
  }
}

// Texts with their runs of spaces made one space, as a listener hears them.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST_F(ScreenOutput, ASpokenTextLongerThanRowTwentyFourReachesTheTerminalWhole) {
  hear_prompts();
  const auto r = run("<C-F9><Enter><C-F10><C-F11><C-F12>?");
  const std::string answer = r.spoken().back();
  ASSERT_GT(answer.size(), 80u) << answer;
  std::string sent;
  for (const SentText& t : spoken_texts(r.sent.back())) sent += t.text;
  EXPECT_EQ(squeezed(sent), answer);
  EXPECT_EQ(squeezed(r.row(23) + " " + r.row(24)), answer) << "shown whole, ending on row 24";
  EXPECT_EQ(r.row(1), "RC 1002") << "nothing scrolled";
}

TEST_F(ScreenOutput, TheFileInformationScreenSendsItsBookmarksInTheOrderOfTheirNumbers) {
  // Rows 12 and 13 show bookmarks 1 and 3, 2 and 4; with option 18 they are heard, and sent as
  // they are heard, 1, 2, 3, 4, each as the screen shows it.
  hear_prompts();
  const auto r = run("<C-F11>/");
  std::vector<SentText> marks;
  for (const SentText& t : spoken_texts(r.sent.back())) {
    if (t.row == 12 || t.row == 13) marks.push_back(t);
  }
  EXPECT_EQ(marks, (std::vector<SentText>{{12, 1, "BOOK MARK 1   0 ", true},
                                          {13, 1, "BOOK MARK 2   0 ", true},
                                          {12, 30, "BOOK MARK 3   1 ", true},
                                          {13, 30, "BOOK MARK 4   0 ", true}}));
}

TEST_F(ScreenOutput, OneFramePerKey) {
  const auto before = run("");
  for (const std::string keys : {"<Enter>", "<Enter><Enter>", "<PgDn>", "<F2>", "<F2><Down>"}) {
    SCOPED_TRACE(keys);
    const auto r = run(keys);
    EXPECT_EQ(r.sent.size() - before.sent.size(), qvl::testing::parse_keys(keys).size());
  }
}

TEST_F(ScreenOutput, ANewHeadingSendsTheStatusLineWhole) {
  // Entry 3 opens NONFICTION: the status line changes and option 10 speaks it.
  const auto r = run("<Enter><Enter>");
  const std::vector<SentText>& frame = r.sent.back();
  const auto status = std::find_if(frame.begin(), frame.end(), [](const SentText& t) { return t.row == 25; });
  ASSERT_NE(status, frame.end());
  EXPECT_TRUE(status->spoken);
  EXPECT_EQ(status->col, 1);
  EXPECT_EQ(status->text, r.row(25).substr(0, status->text.size()));
  EXPECT_TRUE(status->text.find("NONFICTION") != std::string::npos) << status->text;
}

TEST_F(ScreenOutput, NoCellIsSentTwiceInOneFrame) {
  for (const std::string keys :
       {"", "<Enter>", "<Enter><Enter>", "<F2>", "<F2><Enter>", "<F2><Enter><Enter>"}) {
    SCOPED_TRACE(keys);
    const auto r = run(keys);
    for (const auto& frame : r.sent) {
      std::vector<std::pair<int, int>> cells;
      for (const SentText& t : frame) {
        for (int c = 0; c < static_cast<int>(t.text.size()); ++c) cells.emplace_back(t.row, t.col + c);
      }
      std::sort(cells.begin(), cells.end());
      EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end());
    }
  }
}

TEST_F(ScreenOutput, AToggledOptionsValueIsSentOnce) {
  const auto r = run("<F2><Enter><Enter>");  // the speech options menu; option 1 goes off
  EXPECT_EQ(r.row(4).substr(39), "OFF");
  const std::vector<SentText>& frame = r.sent.back();
  const auto at_value = std::count_if(frame.begin(), frame.end(), [](const SentText& t) {
    return t.row == 4 && t.col <= 40 && t.col + static_cast<int>(t.text.size()) > 40;
  });
  EXPECT_EQ(at_value, 1);
  EXPECT_NE(std::find(frame.begin(), frame.end(), SentText{4, 40, "OFF", true}), frame.end());
}

TEST_F(ScreenOutput, TooSmallATerminalHearsNothingOfTheScreenUntilItIsLargeEnough) {
  const std::string size_said = "the terminal is 60 by 20; qvl needs 80 by 25. Esc leaves.";
  const auto normal = run("");
  const auto small = run("", true);
  EXPECT_EQ(small.spoken(), std::vector<std::string>{size_said});
  EXPECT_TRUE(small.sent.empty());
  // A key pressed while too small is dropped; once large enough the first screen is shown and
  // heard as a normal start shows it.
  const auto grown = run("<Enter><Resize>", true);
  std::vector<std::string> heard_when_grown{size_said};
  const std::vector<std::string> heard_normally = normal.spoken();
  heard_when_grown.insert(heard_when_grown.end(), heard_normally.begin(), heard_normally.end());
  EXPECT_EQ(grown.spoken(), heard_when_grown);
  EXPECT_EQ(grown.dump(), normal.dump());
  ASSERT_EQ(grown.sent.size(), 1u);
  EXPECT_EQ(spoken_texts(grown.sent[0]), spoken_texts(normal.sent.back()));
  // And keys work again.
  EXPECT_EQ(run("<Enter><Resize><Enter>", true).row(1), "RC 1002");
}

}  // namespace
