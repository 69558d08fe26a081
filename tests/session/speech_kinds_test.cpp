// What kind of text each spoken text is, for a speech server that ranks them (README's
// Listening): what a screen shows, prompts and the keys typed at them are screen texts; row 24's
// messages, option 18's confirmations and refusal reasons, where-am-I and the beep are results.
// The kind is told by the code that speaks the text, one text at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::SpeechKind;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::TempDir;
using qvl::testing::write_file;

namespace {

const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "browse";

struct KindCase {
  const char* keys;
  const char* text;  // heard last among the texts of these keys
  SpeechKind kind;
};

// Options 1 to 10 on, 7 among them (row 24 is spoken), and 18.
SessionResult run_with_confirmations(const std::string& keys) {
  TempDir dir;
  fs::copy_file(kFixtures / "five.txt", dir.file("five.txt"));
  std::string config = read_file(kFixtures / "qvl.cfg");
  config.replace(config.find("[config] ") + 9, 17, "111111111100000001");
  write_file(dir.file("qvl.cfg"), config);
  return run_session({.dir = dir.path(), .args = {"five.txt", "out.txt"}, .keys = keys});
}

TEST(SpeechKinds, EachTextIsRankedByWhatItIsToTheUser) {
  const KindCase cases[] = {
      {"", "RC 1001", SpeechKind::Screen},
      {"j", "Jump to #:", SpeechKind::Screen},
      {"j4", "4", SpeechKind::Screen},
      {"m", "set bookmark: press 1 to 4", SpeechKind::Screen},
      {"j<BS>", "nothing to erase", SpeechKind::Screen},
      {"j99<Enter>", "Process complete: End of file c=continue  e=end  r=restart", SpeechKind::Screen},
      // The choices said again for a key that chose nothing: still the prompt.
      {"j99<Enter>z", "Process complete: End of file c=continue  e=end  r=restart", SpeechKind::Screen},
      {"<F2>", "Configuration Editor", SpeechKind::Screen},
      {"<C-F9>", "bookmark 1 set at entry 1", SpeechKind::Result},
      {"m<Esc>", "cancelled", SpeechKind::Result},
      {"j<Esc>", "cancelled", SpeechKind::Result},
      {"z", "z: no action, F1 for help", SpeechKind::Result},
      {"<F6>", "no sequel", SpeechKind::Result},
      {"?", "entry 1, FICTION Mysteries, no bookmarks set, no search term", SpeechKind::Result},
      {"<F4>", "no search term: F3 chooses one", SpeechKind::Result},
      {"w", "appended", SpeechKind::Result},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.keys);
    const SessionResult r = run_with_confirmations(c.keys);
    ASSERT_EQ(r.kinds.size(), r.heard.size());
    std::size_t at = r.heard.size();
    while (at > 0 && r.heard[at - 1].text != c.text) --at;
    ASSERT_GT(at, 0u) << c.text << " was not heard";
    EXPECT_EQ(r.kinds[at - 1], c.kind) << c.text;
  }
}

TEST(SpeechKinds, ABeepRanksAsAResult) {
  const SessionResult r = run_with_confirmations("<F4>");
  ASSERT_GE(r.heard.size(), 2u);
  const std::size_t beep = r.heard.size() - 2;
  EXPECT_TRUE(r.heard[beep].beep);
  EXPECT_EQ(r.kinds[beep], SpeechKind::Result);
}

}  // namespace
