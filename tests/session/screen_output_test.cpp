// What each frame sends to the terminal, for a screen reader that reads the output stream: the
// texts spoken since the last frame, each whole and in the order spoken, then the cells that
// changed; an unchanged status line is not sent again. Also a terminal too small to show the
// first screen, which holds its speech back until it is large enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::SentText;
using qvl::testing::SessionResult;
using qvl::testing::TempDir;
using qvl::testing::write_file;

namespace {

const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "browse";

class ScreenOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(kFixtures / "five.txt", dir_.file("five.txt"));
    fs::copy_file(kFixtures / "qvl.cfg", dir_.file("qvl.cfg"));  // options 1 to 10 on
  }
  SessionResult run(std::string keys, bool too_small = false) {
    return run_session({.dir = dir_.path(),
                        .args = {"five.txt", "out.txt"},
                        .keys = std::move(keys),
                        .record_frames = true,
                        .too_small = too_small});
  }
  TempDir dir_;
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
