// Ctrl-C, as a raw terminal delivers it (character 3), does what Esc does wherever a screen gives
// it no meaning of its own: it ends qvl from the entry screen (the exit question first under
// option 18), backs out of prompts and menus, and stops long moves. At the end-of-file prompt,
// where Esc does nothing, it ends qvl as "e" does.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::TempDir;
using qvl::testing::write_file;

namespace {

const fs::path kFixtures = QVL_FIXTURE_DIR "/browse";
constexpr std::string_view kOptions = "[config] 11111111110000000";  // option 18 off
constexpr std::string_view kOptionsHeard = "[config] 111111111100000001";

// The script with each "@" made the key named `key` ("<@>" becomes "<Esc>", "<~@>" "<~Esc>").
std::string with_key(std::string script, const std::string& key) {
  for (std::size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at + key.size())) {
    script.replace(at, 1, key);
  }
  return script;
}

class InterruptKey : public ::testing::Test {
 protected:
  SessionResult run(std::string_view options, const std::string& keys) {
    TempDir dir;
    fs::copy_file(kFixtures / "five.txt", dir.file("five.txt"));
    fs::copy_file(QVL_SOURCE_DIR "/examples/qvl.hlp", dir.file("qvl.hlp"));
    std::string config = read_file(kFixtures / "qvl.cfg");
    config.replace(0, config.find('\r'), options);
    write_file(dir.file("qvl.cfg"), config);
    SessionResult result = run_session({.dir = dir.path(), .args = {"five.txt", "out.txt"}, .keys = keys});
    marks_written_ = fs::exists(dir.file("qvl.mrk"));
    return result;
  }
  bool marks_written_ = false;
};

TEST_F(InterruptKey, DoesWhatEscDoesOnEveryScreenThatGivesItNoMeaning) {
  struct Case {
    std::string keys;  // @ names the key pressed: Esc, then Ctrl-C
    bool heard;        // option 18 on
  };
  const std::vector<Case> cases = {
      {"<@>", false},                                          // the entry screen: the exit screen
      {"<C-F9><@>", true},                                     // bookmarks changed: the exit question ...
      {"<C-F9><@><@>", true},                                  // ... and again: ends without saving
      {"<C-F9><@><Enter>", true},                              // ... any other key stays
      {"j12<@><Enter>", false},                                // a prompt: the typed text cleared
      {"j<@>", true},                                          // an empty prompt under option 18: left
      {"<F3><@>", false},                                      // the search menu: back to the entry
      {"<F3><Enter>abc<@><Enter><@>", false},                  // the search term prompt, then the menu
      {"<F2><@>", false},                                      // the configuration editor
      {"<F2><Enter><@>", false},                               // the speech options menu
      {"<F1><@>", false},                                      // the help viewer
      {"/<@>", false},                                         // the file information screen
      {"m<@>", true},                                          // a bookmark prefix: cancelled
      {"<F3><Down><Enter>nobody<Enter><Esc><F4><~@>", false},  // a search: stopped
  };
  for (const Case& c : cases) {
    const std::string_view options = c.heard ? kOptionsHeard : kOptions;
    const SessionResult esc = run(options, with_key(c.keys, "Esc"));
    const bool esc_saved = marks_written_;
    const SessionResult ctrl_c = run(options, with_key(c.keys, "Ctrl-C"));
    EXPECT_EQ(ctrl_c.ended, esc.ended) << c.keys;
    EXPECT_EQ(ctrl_c.exit_status, esc.exit_status) << c.keys;
    EXPECT_EQ(ctrl_c.keys_left, esc.keys_left) << c.keys;
    EXPECT_EQ(ctrl_c.dump(), esc.dump()) << c.keys;
    EXPECT_EQ(ctrl_c.heard, esc.heard) << c.keys;
    EXPECT_EQ(ctrl_c.printed, esc.printed) << c.keys;
    EXPECT_EQ(marks_written_, esc_saved) << c.keys;
  }
  // The cases do reach what they name: Esc ends, and the search is stopped.
  EXPECT_TRUE(run(kOptions, "<Ctrl-C>").ended);
  EXPECT_FALSE(run(kOptionsHeard, "<C-F9><Ctrl-C>").ended);
  EXPECT_TRUE(run(kOptionsHeard, "<C-F9><Ctrl-C><Ctrl-C>").ended);
  EXPECT_FALSE(marks_written_);
}

TEST_F(InterruptKey, EndsQvlAtTheEndOfFilePromptWhereEscDoesNothing) {
  const std::string to_the_end = "<Enter><Enter><Enter><Enter><Enter>";
  const auto prompt = run(kOptions, to_the_end);
  ASSERT_EQ(prompt.row(24), "END OF FILE: c=continue  r=restart  e=end") << prompt.dump();

  const auto esc = run(kOptions, to_the_end + "<Esc>");
  EXPECT_FALSE(esc.ended);
  EXPECT_EQ(esc.dump(), prompt.dump());

  const auto ctrl_c = run(kOptions, to_the_end + "<Ctrl-C>");
  const auto e = run(kOptions, to_the_end + "e");
  EXPECT_TRUE(ctrl_c.ended);
  EXPECT_EQ(ctrl_c.exit_status, 0);
  EXPECT_EQ(ctrl_c.dump(), e.dump());
  EXPECT_EQ(ctrl_c.heard, e.heard);
  EXPECT_EQ(ctrl_c.printed.back(), "Thank You") << "through the exit screen";
}

}  // namespace
