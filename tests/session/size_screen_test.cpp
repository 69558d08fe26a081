// A terminal smaller than 80x25: the size screen says and speaks the present size and what qvl
// needs, again at each new size; Esc, q and Ctrl-C leave at once with status 0 and nothing
// written; other keys are dropped; growing the terminal shows the screen it could not.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::TempDir;

namespace {

const fs::path kFixtures = QVL_FIXTURE_DIR "/browse";

class SizeScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(kFixtures / "five.txt", dir_.file("five.txt"));
    fs::copy_file(kFixtures / "qvl.cfg", dir_.file("qvl.cfg"));
  }
  SessionResult run(std::string keys, bool too_small = true) {
    return run_session({.dir = dir_.path(),
                        .args = {"five.txt", "out.txt"},
                        .keys = std::move(keys),
                        .too_small = too_small});
  }
  TempDir dir_;
};

TEST_F(SizeScreen, SaysThePresentSizeAndWhatQvlNeedsAndAgainAtEachNewSize) {
  const auto small = run("");
  EXPECT_FALSE(small.ended);
  EXPECT_EQ(small.spoken(),
            std::vector<std::string>{"the terminal is 60 by 20; qvl needs 80 by 25. Esc leaves."});
  EXPECT_EQ(small.row(1), "the terminal is 60 by 20; qvl needs 80 by 25. Esc leaves.");
  EXPECT_EQ(small.screen.row(), 1);
  EXPECT_EQ(small.screen.col(), 1);

  // Narrower still: said again, and shown broken between words to fit 40 columns.
  const auto narrower = run("<Resize:40x24>");
  EXPECT_EQ(narrower.spoken(),
            (std::vector<std::string>{"the terminal is 60 by 20; qvl needs 80 by 25. Esc leaves.",
                                      "the terminal is 40 by 24; qvl needs 80 by 25. Esc leaves."}));
  EXPECT_EQ(narrower.row(1), "the terminal is 40 by 24; qvl needs 80");
  EXPECT_EQ(narrower.row(2), "by 25. Esc leaves.");

  // The same size again is not said twice; a terminal that shrinks while qvl runs says it.
  EXPECT_EQ(run("<Resize:60x20>").spoken().size(), 1u);
  const auto shrunk = run("<Resize:80x24>", false);
  ASSERT_FALSE(shrunk.spoken().empty());
  EXPECT_EQ(shrunk.spoken().back(), "the terminal is 80 by 24; qvl needs 80 by 25. Esc leaves.");
}

TEST_F(SizeScreen, EscQAndCtrlCLeaveAtOnceWithStatusZeroAndNothingWritten) {
  for (const std::string key : {"<Esc>", "q", "Q", "<Ctrl-C>"}) {
    const auto left = run("<Enter>x" + key + "<Enter>");
    EXPECT_TRUE(left.ended) << key;
    EXPECT_EQ(left.exit_status, 0) << key;
    EXPECT_EQ(left.keys_left, 1u) << key << ": left at once";
    EXPECT_TRUE(left.printed.empty()) << key << ": nothing of a screen never seen is left behind";
    EXPECT_EQ(left.spoken().size(), 1u) << key << ": no exit screen";

    // Bookmarks set before the terminal shrank are not written on the way out.
    const auto shrunk = run("<C-F9><Resize:70x25>" + key, false);
    EXPECT_TRUE(shrunk.ended) << key;
    EXPECT_EQ(shrunk.exit_status, 0) << key;
    EXPECT_FALSE(fs::exists(dir_.file("qvl.mrk"))) << key;
    EXPECT_FALSE(fs::exists(dir_.file("out.txt"))) << key;
  }
}

TEST_F(SizeScreen, GrowingShowsTheScreenItCouldNotAndKeysWorkAgain) {
  const auto normal = run("", false);
  const auto grown = run("<Enter>x<Resize:100x30>");
  EXPECT_FALSE(grown.ended);
  EXPECT_EQ(grown.dump(), normal.dump());
  EXPECT_EQ(run("<Resize:100x30><Enter>").row(1), "RC 1002");
  // Shrunk and grown again while running: the entry it showed comes back.
  EXPECT_EQ(run("<Enter><Resize:60x20><Resize>", false).row(1), "RC 1002");
}

}  // namespace
