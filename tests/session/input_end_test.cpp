// The keyboard that goes away (input at its end, a terminal hung up) ends qvl as a hang-up:
// wherever qvl waits for a key, the run ends with status 1 and one line for standard error,
// and nothing is saved or asked.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::file_exists;
using qvl::testing::run_session;
using qvl::testing::TempDir;

namespace {

const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "browse";

TEST(InputEnd, EndsTheRunWithStatusOneWhereverAKeyIsAwaited) {
  TempDir dir;
  fs::copy_file(kFixtures / "five.txt", dir.file("five.txt"));
  fs::copy_file(kFixtures / "qvl.cfg", dir.file("qvl.cfg"));
  // At the entry screen, in the jump prompt, in a menu, at the end-of-file prompt, and with a
  // bookmark set but not saved.
  for (const char* keys : {"", "j12", "<F2>", "j99<Enter>", "<C-F9>"}) {
    const auto r =
        run_session({.dir = dir.path(), .args = {"five.txt", "out.txt"}, .keys = keys, .input_ends = true});
    EXPECT_TRUE(r.ended) << keys;
    EXPECT_EQ(r.exit_status, 1) << keys;
    EXPECT_EQ(r.hang_up_message, "qvl: the keyboard input has ended; qvl stops") << keys;
    EXPECT_EQ(r.keys_left, 0u) << keys;
    EXPECT_FALSE(file_exists(dir.file("qvl.mrk"))) << keys << ": nothing is saved on a hang-up";
  }
}

}  // namespace
