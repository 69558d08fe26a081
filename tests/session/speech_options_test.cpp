// The speech options menu: the 17 options and their values, toggling, moving, and the saves of
// the options line.
#include "settings_session.h"
#include "store/config.h"

namespace qvl::settings_test {
namespace {

const std::string kMenu = open_section(1);

class SpeechOptions : public SettingsSession {
 protected:
  void SetUp() override { use(parts_); }
  void use_options(std::string digits) {
    parts_.options = std::move(digits);
    use(parts_);
  }
  ConfigParts parts_;
};

TEST_F(SpeechOptions, OpensWithEveryOptionAndItsValue) {
  use_options("10000000000000001");
  const auto menu = run("<F2>");
  const auto r = run(kMenu);
  EXPECT_EQ(heard_since(menu, r),
            (std::vector<Heard>{said("SPEACH CONFIGURATION MENU"), said("BOOK NUMBER"), said("ON")}));
  EXPECT_EQ(r.row(1), "SPEACH CONFIGURATION MENU");
  EXPECT_TRUE(colours_are(r, 1, 1, 25, 15, 1));
  EXPECT_EQ(r.row(25), "[Return-Space] Toggle  [Esc] Exit");
  for (int n = 1; n <= kOptionCount; ++n) {
    const std::string name(kOptionNames[n]);
    const std::string value = n == 1 || n == 17 ? "ON" : "OFF";
    EXPECT_EQ(r.row(3 + n), name + std::string(39 - name.size(), ' ') + value) << n;
  }
  EXPECT_EQ(r.row(22), "");
  EXPECT_TRUE(colours_are(r, 4, 1, 11, 15, 0));  // BOOK NUMBER
  EXPECT_TRUE(colours_are(r, 4, 12, 39, 7, 0));
  EXPECT_TRUE(colours_are(r, 4, 40, 41, 15, 0));  // ON
  EXPECT_TRUE(colours_are(r, 4, 42, 80, 7, 0));
  EXPECT_TRUE(colours_are(r, 5, 1, 80, 7, 0));
  EXPECT_TRUE(cursor_at(r, 4, 1));
}

TEST_F(SpeechOptions, MovingTheHighlightWrapsAndHAndPMoveToo) {
  use_options("11111111111111110");
  struct Case {
    std::string keys;
    int option;
  };
  const std::vector<Case> cases{
      {"<Down>", 2},          {"<Up>", 18},     {"P", 2}, {"H", 18}, {repeat("<Down>", 18), 1},
      {"<Up><Up><Down>", 18}, {"<Down>PHh", 2},  // a lower-case h is no key here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto r = run(kMenu + c.keys);
    const std::string name(kOptionNames[c.option]);
    const std::string value = c.option >= 17 ? "OFF" : "ON";
    const auto spoken = r.spoken();
    ASSERT_GE(spoken.size(), 2u);
    EXPECT_EQ(spoken[spoken.size() - 2], name);
    EXPECT_EQ(spoken.back(), value);
    EXPECT_TRUE(colours_are(r, 3 + c.option, 1, static_cast<int>(name.size()), 15, 0));
    EXPECT_TRUE(colours_are(r, 3 + c.option, 40, 39 + static_cast<int>(value.size()), 15, 0));
    for (int n = 1; n <= kOptionCount; ++n) {
      if (n != c.option) {
        EXPECT_TRUE(colours_are(r, 3 + n, 1, 80, 7, 0)) << n;
      }
    }
    EXPECT_TRUE(cursor_at(r, 3 + c.option, 1));
  }
}

TEST_F(SpeechOptions, EnterAndSpaceToggleAndTheValueColumnKeepsNoLeftovers) {
  use_options("02000000000000000");
  struct Case {
    std::string keys;
    std::string row_4;  // option 1
    std::string row_5;  // option 2
    std::vector<std::string> last_heard;
  };
  const auto pad = [](std::string name, std::string value) {
    return name + std::string(39 - name.size(), ' ') + value;
  };
  const std::vector<Case> cases{
      {"", pad("BOOK NUMBER", "OFF"), pad("TITLE", "OFF"), {"BOOK NUMBER", "OFF"}},
      {"<Enter>", pad("BOOK NUMBER", "ON"), pad("TITLE", "OFF"), {"BOOK NUMBER", "ON"}},
      {"<Space><Space>", pad("BOOK NUMBER", "OFF"), pad("TITLE", "OFF"), {"BOOK NUMBER", "OFF"}},
      // A 2 read from the file shows OFF, goes to 0 on the first toggle and to 1 on the second.
      {"<Down><Enter>", pad("BOOK NUMBER", "OFF"), pad("TITLE", "OFF"), {"TITLE", "OFF"}},
      {"<Down><Enter><Space>", pad("BOOK NUMBER", "OFF"), pad("TITLE", "ON"), {"TITLE", "ON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto r = run(kMenu + c.keys);
    EXPECT_EQ(r.row(4), c.row_4);
    EXPECT_EQ(r.row(5), c.row_5);
    const auto spoken = r.spoken();
    EXPECT_EQ(std::vector<std::string>(spoken.end() - 2, spoken.end()), c.last_heard);
  }
  // The toggles are in memory at once: a save shows what they did.
  run(kMenu + "<Down><Enter>s");
  EXPECT_EQ(config_on_disk().substr(0, 27), "[config] 000000000000000000");
  restore_config();
  run(kMenu + "<Down><Enter><Enter>s");
  EXPECT_EQ(config_on_disk().substr(0, 27), "[config] 010000000000000000");
}

TEST_F(SpeechOptions, SaveWithSOrUpperSWritesOnlyTheOptionsLine) {
  parts_.headings = {"FICTION", "  NOT SAVED  "};  // the headings section is copied unchanged
  use_options("00000010000000000");
  for (const std::string key : {"s", "S"}) {
    SCOPED_TRACE(key);
    restore_config();
    const auto before = run(kMenu + "<Enter>");
    const auto r = run(kMenu + "<Enter>" + key);
    ConfigParts expected = parts_;
    expected.options = "100000100000000000";
    EXPECT_EQ(config_on_disk(), expected.text());
    // The menu is not drawn again: only the save's message is heard, and row 24 is clear again.
    EXPECT_EQ(heard_since(before, r), std::vector<Heard>{said("saving Configuration...")});
    EXPECT_EQ(r.row(24), "");
    EXPECT_EQ(r.row(4).substr(39), "ON");
    EXPECT_TRUE(cursor_at(r, 4, 1));
  }
}

TEST_F(SpeechOptions, EscSavesOnlyWhileAutoSaveIsOn) {
  use_options("00000010000000010");  // option 16 on
  run(kMenu + "<Enter><Esc>");
  EXPECT_EQ(config_on_disk().substr(0, 27), "[config] 100000100000000100");

  // Switching option 16 off in the menu takes effect at once: Esc leaves without saving, and
  // the changed flags stay in memory (a later save shows them).
  restore_config();
  const std::string original = config_on_disk();
  const auto r = run(kMenu + "<Enter>" + repeat("<Up>", 3) + "<Enter><Esc>");
  EXPECT_EQ(config_on_disk(), original);
  EXPECT_EQ(r.spoken().back(), "[config]");
  run(kMenu + "<Enter>" + repeat("<Up>", 3) + "<Enter><Esc><Enter>s");
  EXPECT_EQ(config_on_disk().substr(0, 27), "[config] 100000100000000000");
}

TEST_F(SpeechOptions, SThenEscWithAutoSaveSavesTwice) {
  use_options("00000010000000010");
  const auto r = run(kMenu + "s<Esc>");
  int saves = 0;
  for (const auto& text : r.spoken()) saves += text == "saving Configuration..." ? 1 : 0;
  EXPECT_EQ(saves, 2);
}

TEST_F(SpeechOptions, TheHighlightIsKeptBetweenVisits) {
  const auto r = run(kMenu + repeat("<Down>", 8) + "<Esc><Enter>");
  const auto spoken = r.spoken();
  EXPECT_EQ(std::vector<std::string>(spoken.end() - 3, spoken.end()),
            (std::vector<std::string>{"SPEACH CONFIGURATION MENU", "SPEEK PREQUELS AND SEQUELS", "OFF"}));
  EXPECT_TRUE(cursor_at(r, 12, 1));
}

TEST_F(SpeechOptions, AToggledOptionActsAtOnce) {
  // Option 10 on: the parsed display; toggled off in the menu, the entry is shown raw.
  use_options("00000000010000000");
  const auto parsed = run("");
  EXPECT_EQ(parsed.row(1), "RC 1001");
  const auto r = run(kMenu + repeat("<Down>", 9) + "<Enter><Esc><Esc>");
  EXPECT_EQ(r.row(1), "The First Book RC 1001");
  EXPECT_EQ(r.row(2), "by Ann Author");
}

}  // namespace
}  // namespace qvl::settings_test
