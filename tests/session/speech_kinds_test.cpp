// What kind of text each spoken text is, for a speech server that ranks them: row 24's
// messages (results, refusals, errors) are results; the entry screen's texts are screen texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::TempDir;
using qvl::testing::write_file;

namespace {

const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "browse";

TEST(SpeechKinds, RowTwentyFourSpeaksResultsAndTheEntryScreenTexts) {
  TempDir dir;
  fs::copy_file(kFixtures / "five.txt", dir.file("five.txt"));
  std::string config = read_file(kFixtures / "qvl.cfg");
  config.replace(config.find("[config] ") + 9, 17, "11111111110000000");  // all of it spoken
  write_file(dir.file("qvl.cfg"), config);
  const auto r = run_session({.dir = dir.path(), .args = {"five.txt", "out.txt"}, .keys = "j99<Enter>"});
  EXPECT_EQ(r.results,
            (std::vector<std::string>{"Process complete: End of file c=continue  e=end  r=restart"}));
  const auto spoken = r.spoken();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "RC 1001"), spoken.end());
  EXPECT_EQ(std::find(r.results.begin(), r.results.end(), "RC 1001"), r.results.end())
      << "an entry's texts are screen texts";
}

}  // namespace
