// Keys the entry screen has no action for are answered under option 18, named as the keyboard
// labels them; a character of a UTF-8 catalogue, which arrives a byte at a time, is named once
// and whole. With the option off they say nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "harness/headless.h"
#include "harness/session_fixture.h"

namespace fs = std::filesystem;
using qvl::testing::SessionResult;

namespace {

const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "browse";

class UnboundKeys : public qvl::testing::SessionFixture {
 protected:
  void SetUp() override { copy_config(kFixtures / "qvl.cfg"); }
  SessionResult run_on(std::string_view catalogue, std::string keys, bool heard) {
    write_catalogue(catalogue);
    set_options(heard ? "111111111100000001" : "11111111110000000");
    return run(std::move(keys));
  }
};

constexpr std::string_view kCp437 =
    "Talking Book Topics, 2026\r\n\r\nVolume 1\r\nIssue two\r\nIssue three\r\n\r\n"
    "Caf\x82 RC 502\r\nby Someone\r\nread by Anyone\r\nline after\r\nAn annotation.\r\n\r\n";
constexpr std::string_view kUtf8 =
    "Talking Book Topics, 2026\r\n\r\nVolume 1\r\nIssue two\r\nIssue three\r\n\r\n"
    "Caf\xC3\xA9 RC 503\r\nby Someone\r\nread by Anyone\r\nline after\r\nAn annotation.\r\n\r\n";

TEST_F(UnboundKeys, AreNamedOnceAsTheKeyboardLabelsThem) {
  struct Case {
    std::string_view catalogue;
    std::string keys;
    std::string name;  // UTF-8, as heard
  };
  const Case cases[] = {
      {kCp437, "<Tab>", "Tab"},
      {kCp437, "<chr:2>", "Ctrl-B"},
      {kCp437, "<Left>", "Left"},
      {kCp437, "<PgDn>", "PgDn"},
      {kCp437, "<scan:0>", "this key"},                        // a key the terminal has no code for
      {kCp437, "<chr:130>", "\xC3\xA9"},                       // é in code page 437: one byte
      {kUtf8, "<chr:195><chr:169>", "\xC3\xA9"},               // é in UTF-8: two bytes, one answer
      {kUtf8, "<chr:226><chr:130><chr:172>", "\xE2\x82\xAC"},  // €: three bytes
      // A lead byte whose character never came does not spoil the next character.
      {kUtf8, "<chr:195><chr:195><chr:169>", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const SessionResult before = run_on(c.catalogue, "", true);
    const SessionResult r = run_on(c.catalogue, c.keys, true);
    const std::string answer = c.name + ": no action, F1 for help";
    std::vector<std::string> heard_now = r.spoken();
    heard_now.erase(heard_now.begin(),
                    heard_now.begin() + static_cast<std::ptrdiff_t>(before.spoken().size()));
    EXPECT_EQ(heard_now, std::vector<std::string>{answer});
    EXPECT_EQ(r.row(24), answer);
    EXPECT_EQ(r.row(1), before.row(1));
    EXPECT_EQ(r.keys_left, 0u);
    EXPECT_EQ(run_on(c.catalogue, c.keys, false).spoken(), run_on(c.catalogue, "", false).spoken())
        << "option 18 off: nothing new is heard";
  }
}

}  // namespace
