// Browsing sessions: the entry screen, the key map, navigation, the end-of-file prompt and the
// bookmark keys, run headless on a five-entry catalogue. Cases that are only keys and the rows
// and speech they lead to are scenario folders in tests/scenarios.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "end_of_file_texts.h"
#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::kEndOfFile;
using qvl::testing::kProcessComplete;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::SessionSetup;
using qvl::testing::write_file;

namespace {

const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "browse";

// Options as 17 digits, option 1 first.
constexpr std::string_view kSpeakAll = "11111111110000000";

class Browse : public qvl::testing::SessionFixture {
 protected:
  void SetUp() override {
    copy_catalogue(kFixtures / "five.txt");
    copy_config(kFixtures / "qvl.cfg");
    set_options(kSpeakAll);
  }
  SessionResult run(std::string keys, bool frames = false) {
    SessionSetup s = setup(std::move(keys));
    s.record_frames = frames;
    return run_session(s);
  }
};

TEST_F(Browse, HeadingIsSpokenOnceAndOnlyWithItsOption) {
  auto r = run("<Enter>");
  const auto spoken = r.spoken();
  EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "Volume 12, Number 2  FICTION Mysteries"), 1);
  EXPECT_EQ(spoken.at(8), "RC 1002") << "the second screen starts with the entry";
  set_options("11111011110000000");  // option 6 off
  r = run("<Enter><Enter>");
  for (const auto& text : r.spoken()) EXPECT_EQ(text.find("FICTION"), std::string::npos) << text;
  EXPECT_EQ(r.row(25).substr(0, 32), "Volume 12, Number 2  NONFICTION ");
}

TEST_F(Browse, ATrailingPeriodGoesOnePerDrawing) {
  set_options("00000000010000000");
  // Entry 4's title ends in three periods; "/" is not bound yet, so redraw by paging back and
  // forth would reparse. F7 "=" redraws the same entry without reparsing.
  const auto r = run("<Enter><Enter><Enter>");
  EXPECT_EQ(r.row(2), "Title Ending In Dots..");
  const auto again = run("<Enter><Enter><Enter><F7>=<Enter><F7>=<Enter>");
  EXPECT_EQ(again.row(2), "Title Ending In Dots");
}

// The "*" of an entry written this run is decided from its book number as the entry has it when
// it is drawn, before its fields are fitted for display. The numbers written hold the number
// fitted, so an entry whose number ends in a period and that is read anew is unmarked on that
// first drawing and marked from the next one on.
TEST_F(Browse, TheAppendedMarkComesBeforeTheFieldsAreFitted) {
  write_catalogue(
      "Talking Book Topics, March-April 2026\n\nVolume 12, Number 2\nMarch-April 2026\nx\n\n"
      "A Book RC 1001.\nby Ann Author\nread by Nora Narrator\nLine after\nAnnotation.\n\n"
      "Another Book RC 1002\nby Ann Author\nread by Nora Narrator\nLine after\nAnnotation.\n\n");
  EXPECT_EQ(run("").row(1), "RC 1001");
  EXPECT_EQ(run("w<Enter><PgUp>").row(1), "RC 1001")
      << "read anew, \"RC 1001.\" is not among the numbers written";
  EXPECT_EQ(read("out.txt"), "\r\nRC 1001\r\nA Book\r\n") << "w wrote the fitted number";
  EXPECT_EQ(run("w<Enter><PgUp><F7>=<Enter>").row(1), "*RC 1001") << "drawn again, fitted";
}

TEST_F(Browse, PagingBackAndJumping) {
  struct Case {
    std::string keys;
    std::string row1;
  };
  const std::vector<Case> cases = {
      {"<Enter>", "RC 1002"},       {"<Space><Space>", "RC 1003"},     {"<Enter><PgUp>", "RC 1001"},
      {"j4<Enter>", "RC 1004"},     {"j4<Enter>j2<Enter>", "RC 1002"}, {"<Enter><Enter>r", "RC 1001"},
      {"j 3xyz<Enter>", "RC 1003"},
  };
  for (const Case& c : cases) {
    const auto r = run(c.keys);
    EXPECT_EQ(r.row(1), c.row1) << c.keys << "\n" << r.dump();
  }
}

TEST_F(Browse, KeysThatDoNothingDrawNothing) {
  struct Case {
    std::string before;
    std::string ignored;
  };
  const std::vector<Case> cases = {{"", "<PgUp>"}, {"", "<F9>"},     {"<C-F9>", "<F9>"},
                                   {"", "R"},      {"", "J"},        {"", "z"},
                                   {"", "<F6>"},   {"<Enter>", "P"}, {"", "<scan:200>"}};
  for (const Case& c : cases) {
    const auto base = run(c.before);
    const auto after = run(c.before + c.ignored);
    EXPECT_EQ(after.dump(), base.dump()) << c.ignored;
    EXPECT_EQ(after.heard, base.heard) << c.ignored;
    EXPECT_EQ(after.screen.row(), base.screen.row()) << c.ignored;
    EXPECT_EQ(after.screen.col(), base.screen.col()) << c.ignored;
  }
}

TEST_F(Browse, JumpPromptRefusals) {
  for (const std::string typed : {"", "0", "abc"}) {
    const auto r = run("j" + typed + "<Enter>");
    EXPECT_EQ(r.row(24), "") << typed;
    EXPECT_EQ(r.row(1), "RC 1001") << typed;
  }
  const auto current = run("j1<Enter>");
  EXPECT_EQ(current.row(24), "Jump to #: 1") << "the prompt stays when the target is the current entry";
}

TEST_F(Browse, JumpsThatNoEntryHasEndInTheProcessCompletePrompt) {
  for (const std::string typed : {"9", "-3", "2.5"}) {
    const auto r = run("<Enter>j" + typed + "<Enter>");
    EXPECT_EQ(r.row(24), kProcessComplete) << typed;
    EXPECT_EQ(r.spoken().back(), kProcessComplete) << typed;
  }
  // "c" with no search in this run starts the catalogue again.
  EXPECT_EQ(run("j9<Enter>c").row(1), "RC 1001");
}

// The prompt's text tells a plain step forward that met the end from a driver that did; the
// text follows the movement that met the end, not an earlier one.
TEST_F(Browse, EndOfFileTextFollowsTheMovementThatMetTheEnd) {
  struct Case {
    std::string options;
    std::string bookmarks;
    std::string keys;
    std::string_view shown;
  };
  const std::string plain_options(kSpeakAll);
  const std::string at_bookmark_1 = "11111111110001000";  // option 14
  const std::vector<Case> cases = {
      {plain_options, "", "j5<Enter><Enter>", kEndOfFile},
      {plain_options, "", "j5<Enter>c", kEndOfFile},
      {plain_options, "five.txt  9 0 0 0\r\n", "<F9>", kProcessComplete},
      {plain_options, "five.txt  9 0 0 0\r\n", "1", kProcessComplete},
      {at_bookmark_1, "five.txt  9 0 0 0\r\n", "", kProcessComplete},
      {at_bookmark_1, "five.txt  9 0 0 0\r\n", "r<Enter><Enter><Enter><Enter><Enter>", kEndOfFile},
      {plain_options, "", "j9<Enter>r<Enter><Enter><Enter><Enter><Enter>", kEndOfFile},
      {plain_options, "", "j9<Enter>c<Enter><Enter><Enter><Enter><Enter>", kEndOfFile},
      {plain_options, "", "j5<Enter><Enter>rj9<Enter>", kProcessComplete},
  };
  for (const Case& c : cases) {
    set_options(c.options);
    if (!c.bookmarks.empty()) write_file(dir_.file("qvl.mrk"), c.bookmarks);
    const auto r = run(c.keys);
    fs::remove(dir_.file("qvl.mrk"));
    EXPECT_EQ(r.row(24), c.shown) << c.keys;
    EXPECT_EQ(r.spoken().back(), c.shown) << c.keys;
    EXPECT_EQ(r.keys_left, 0u) << c.keys;
  }
}

TEST_F(Browse, FollowingPrequelAndSequel) {
  // Entry 1's prequel is RC 1002; entry 2's sequel is RC 1001.
  auto r = run("<F5>");
  EXPECT_EQ(r.row(1), "RC 1002");
  EXPECT_EQ(r.row(24), "PROCESSING");
  r = run("<Enter><F6>");
  EXPECT_EQ(r.row(1), "RC 1001");
  // A reference that is not in the catalogue reads to the end; "c" returns to where it began.
  r = run("<Enter><Enter><F7>rc 999<Enter><F5>");
  EXPECT_EQ(r.row(24), kProcessComplete);
  r = run("<Enter><Enter><F7>rc 999<Enter><F5>c");
  EXPECT_EQ(r.row(1), "RC 1003");
}

TEST_F(Browse, EscStopsAFollowAtTheEntryReached) {
  const auto r = run("<Enter><Enter><Enter><F7>RC 1005<Enter><F5><~Esc>");
  EXPECT_EQ(r.row(1), "RC 1001") << "stopped right after the rewind";
}

TEST_F(Browse, EditingAndTogglingReferences) {
  auto r = run("<F7>=<Enter>");
  EXPECT_EQ(r.row(5), "RC 1002");
  r = run("<F7><Enter>");
  EXPECT_EQ(r.row(5), "");
  r = run("<F7>rc 123<Enter>");
  EXPECT_EQ(r.row(5), "RC 123");
  EXPECT_EQ(r.spoken().at(8), "PREQUEL-SEQUEL ENTRY FIELD") << "after the eight texts of the first screen";
  // Entry 2 has the parsed sequel RC 1001: "s" empties it, a second "s" fills it again.
  r = run("<Enter>s");
  EXPECT_EQ(r.row(6), "");
  r = run("<Enter>ss");
  EXPECT_EQ(r.row(6), "RC 1001");
}

TEST_F(Browse, BookmarkMarksAndTheirColours) {
  auto r = run("");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.cell(25, 69 + 3 * i).fg, 9);
  r = run("<Enter><C-F10>");
  EXPECT_EQ(r.cell(25, 72).fg, 15);
  EXPECT_EQ(r.cell(25, 69).fg, 9);
  r = run("<Enter><C-F10><S-F10>");
  EXPECT_EQ(r.cell(25, 72).fg, 9);
  r = run("<Enter><C-F10><Enter><Enter><F10>");
  EXPECT_EQ(r.row(1), "RC 1002");
}

TEST_F(Browse, StartingAtBookmarkOneOnlyAtTheFirstStart) {
  set_options("11111111110001000");  // option 14
  write_file(dir_.file("qvl.mrk"), "five.txt  4 0 0 0\r\n");
  EXPECT_EQ(run("").row(1), "RC 1004");
  EXPECT_EQ(run("r").row(1), "RC 1001");
  EXPECT_EQ(run("j5<Enter><Enter>r").row(1), "RC 1001");
}

}  // namespace

namespace {

// The keys that stand in for function keys the console and the desktop take.
TEST_F(Browse, AlternativeKeysActAsTheFunctionKeysTheyReplace) {
  struct Case {
    std::string alternative;
    std::string function_keys;
  };
  const std::vector<Case> cases = {
      {"<Enter>m2<Enter><Enter>2", "<Enter><C-F10><Enter><Enter><F10>"},
      {"<Enter><Enter>m4", "<Enter><Enter><C-F12>"},
      {"m1m3u3", "<C-F9><C-F11><S-F11>"},
      {"<Enter>m3j5<Enter>3", "<Enter><C-F11>j5<Enter><F11>"},
      {"m1<Enter>1", "<C-F9><Enter><F9>"},
  };
  for (const Case& c : cases) {
    const auto with_alternative = run(c.alternative);
    const auto with_function_keys = run(c.function_keys);
    EXPECT_EQ(with_alternative.row(1), with_function_keys.row(1)) << c.alternative;
    EXPECT_EQ(with_alternative.row(25), with_function_keys.row(25)) << c.alternative;
    for (int col = 69; col <= 80; ++col) {
      EXPECT_EQ(with_alternative.cell(25, col).fg, with_function_keys.cell(25, col).fg) << c.alternative;
    }
  }
  // A prefix is announced; a second key that is not 1 to 4 cancels it (Esc does not end qvl).
  auto r = run("m");
  EXPECT_EQ(r.row(24), "set bookmark: press 1 to 4");
  r = run("m<Esc>");
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(r.row(24), "");
  EXPECT_EQ(r.cell(25, 69).fg, 9);
}

}  // namespace

#include <map>

#include "commands/key_map.h"

namespace {

// A key bound twice would leave its second action unreachable; an action without a name or help
// could not be listed; a numbered action's help says which number its key gives.
TEST(KeyMap, EveryKeyIsBoundOnceAndEveryActionDescribed) {
  const auto bindings = qvl::entry_screen_bindings();
  std::map<std::string_view, const qvl::Action*> by_name;
  for (const qvl::KeyBinding& binding : bindings) {
    const qvl::Action& action = *binding.action;
    EXPECT_FALSE(binding.name.empty());
    EXPECT_FALSE(action.help.empty()) << binding.name;
    EXPECT_EQ(qvl::find_binding(binding.prefix, binding.key), &binding)
        << binding.name << " is bound earlier too";
    const bool numbered = action.help.find('#') != std::string_view::npos;
    EXPECT_EQ(numbered, binding.number != 0) << action.name;
    const auto known = by_name.emplace(action.name, &action).first;
    EXPECT_EQ(known->second, &action) << "two actions are called " << action.name;
  }
  for (const qvl::KeyPrefix& prefix : qvl::entry_screen_prefixes()) {
    EXPECT_EQ(qvl::find_binding(nullptr, prefix.key), nullptr) << prefix.name << " is also a key of its own";
    EXPECT_FALSE(prefix.prompt.empty()) << prefix.name;
  }
}

}  // namespace
