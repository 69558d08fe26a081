// The configuration editor (F2): its six section tags, the highlight, and the way into and out
// of each settings screen.
#include "settings_session.h"

namespace qvl::settings_test {
namespace {

using Texts = std::vector<std::string>;

// In menu order: section n, counted from 1, has its tag at index n - 1 and is drawn on row 3 + n,
// so the tests work out rows, highlight widths and expected speech from this list.
const std::vector<std::string> kTags{"[config]",      "[subtitles]", "[headings]",
                                     "[auto-search]", "[append]",    "[export]"};

class ConfigEditor : public SettingsSession {
 protected:
  void SetUp() override { use(ConfigParts{}); }
};

TEST_F(ConfigEditor, OpensWithTheSixTagsAndTheFirstHighlighted) {
  // A run without keys gives the speech of the entry screen, which heard_since takes out so that
  // only what F2 added is compared.
  const auto entry = run("");
  const auto r = run("<F2>");
  EXPECT_EQ(heard_since(entry, r), (std::vector<Heard>{said("Configuration Editor"), said("[config]")}));
  EXPECT_EQ(r.row(1), "Configuration Editor");
  EXPECT_TRUE(colours_are(r, 1, 1, 20, 15, 1));
  EXPECT_TRUE(colours_are(r, 1, 21, 80, 7, 0));
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(r.row(3 + n), kTags[n - 1]) << n;
  EXPECT_EQ(r.row(10), "") << "the hit count section is never offered";
  EXPECT_EQ(r.row(25), "");
  // The highlight is as wide as the tag, eight columns for "[config]", and the rest of the row
  // keeps the normal colours.
  EXPECT_TRUE(colours_are(r, 4, 1, 8, 15, 0));
  EXPECT_TRUE(colours_are(r, 4, 9, 80, 7, 0));
  EXPECT_TRUE(colours_are(r, 5, 1, 80, 7, 0));
  EXPECT_TRUE(cursor_at(r, 4, 1));
}

TEST_F(ConfigEditor, UpAndDownMoveTheHighlightAndWrap) {
  struct Case {
    std::string keys;
    int section;
  };
  // Each case starts on section 1. Five Downs reach section 6 and a sixth wraps to 1; one Up wraps
  // to 6, so Up, Up, Down goes 6, 5, 6. The letters H and P are the second bytes of the PC's
  // extended codes for Up and Down, so typed plainly they must not act as arrows.
  const std::vector<Case> cases{
      {"<Down>", 2},
      {"<Down><Down><Down>", 4},
      {repeat("<Down>", 5), 6},
      {repeat("<Down>", 6), 1},
      {"<Up>", 6},
      {"<Up><Up><Down>", 6},
      {"P", 1},  // only the extended keys move this menu
      {"H<Down>x", 2},
  };
  for (const Case& c : cases) {
    const auto before = run("<F2>");
    const auto r = run("<F2>" + c.keys);
    const std::string tag = kTags[static_cast<std::size_t>(c.section - 1)];
    SCOPED_TRACE(c.keys);
    const int row = 3 + c.section;
    EXPECT_TRUE(cursor_at(r, row, 1));
    EXPECT_TRUE(colours_are(r, row, 1, static_cast<int>(tag.size()), 15, 0));
    for (int other = 4; other <= 9; ++other) {
      if (other != row) {
        EXPECT_TRUE(colours_are(r, other, 1, 80, 7, 0));
      }
    }
    // Only the last text is checked below, since a case of several moves may speak the tags it
    // passes.
    const auto heard = heard_since(before, r);
    if (c.keys == "P") {
      EXPECT_TRUE(heard.empty());
    } else {
      ASSERT_FALSE(heard.empty());
      EXPECT_EQ(heard.back(), said(tag));
    }
  }
}

TEST_F(ConfigEditor, EscReturnsToTheEntryScreenRedrawn) {
  const auto entry = run("");
  const auto r = run("<F2><Down><Esc>");
  EXPECT_EQ(r.dump(), entry.dump());
  EXPECT_EQ(r.screen.row(), entry.screen.row());
  EXPECT_EQ(r.screen.col(), entry.screen.col());
  EXPECT_EQ(r.row(25).substr(0, 27), "Volume 13, Number 3  FICTIO");
}

TEST_F(ConfigEditor, EnterOpensEachScreenAndEscComesBackToTheMenu) {
  const Texts titles{
      "SPEACH CONFIGURATION MENU", "[subtitles]", "[headings]", "[auto-search]", "[append]", "[export]"};
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    // The baseline already has the highlight on section n, so the tags spoken on the way down are
    // left out and the screen's title must be the first new text.
    const auto menu = run("<F2>" + repeat("<Down>", n - 1));
    const auto opened = run(open_section(n));
    const auto heard = heard_since(menu, opened);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), said(titles[static_cast<std::size_t>(n - 1)]));
    EXPECT_EQ(opened.row(1).substr(0, titles[static_cast<std::size_t>(n - 1)].size()),
              titles[static_cast<std::size_t>(n - 1)]);

    const auto back = run(open_section(n) + "<Esc>");
    // Back in the menu, the tag spoken after the title is that of the section just left, not the
    // first one.
    EXPECT_EQ(heard_since(opened, back), (std::vector<Heard>{said("Configuration Editor"),
                                                             said(kTags[static_cast<std::size_t>(n - 1)])}));
    EXPECT_TRUE(cursor_at(back, 3 + n, 1));
  }
}

TEST_F(ConfigEditor, TheHighlightIsKeptBetweenVisits) {
  // Three Downs reach section 4, on row 7. Both visits are in one run, so this covers the
  // highlight within a session only.
  const auto r = run("<F2><Down><Down><Down><Esc><F2>");
  EXPECT_EQ(r.spoken().back(), "[auto-search]");
  EXPECT_TRUE(cursor_at(r, 7, 1));
}

TEST_F(ConfigEditor, LeavingSavesNothing) {
  const std::string before = config_on_disk();
  // The first Esc leaves the settings screen and the second the menu.
  run(open_section(1) + "<Enter><Esc><Esc>");  // an option toggled, option 16 off
  EXPECT_EQ(config_on_disk(), before);
}

}  // namespace
}  // namespace qvl::settings_test
