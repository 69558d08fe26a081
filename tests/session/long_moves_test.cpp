// Long moves and the keyboard: Esc stops a long jump where it is, and no key typed while a
// move runs (a jump, the category skip, the prequel and sequel search, the field search, the
// auto-search) outlives it: not as the next key, and never as the Esc that ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "end_of_file_texts.h"
#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::read_file;
using qvl::testing::SessionResult;

using qvl::testing::kEndOfFile;
using qvl::testing::kProcessComplete;

namespace {

const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "browse";

// Entries RC 2001 on, `fiction` of them under FICTION, then five under NONFICTION. Entry 1 is
// a prequel of the last fiction entry, whose author is the one on the auto-search list.
std::string catalogue(int fiction) {
  std::string text =
      "Talking Book Topics, March-April 2026\n\nVolume 12, Number 2\nMarch-April 2026\n"
      "Published for readers of the library\n\nFICTION\n\n";
  const std::string last = "RC " + std::to_string(2000 + fiction);
  for (int n = 1; n <= fiction + 5; ++n) {
    if (n == fiction + 1) text += "NONFICTION\n\n";
    const bool target = n == fiction;
    text += "Book " + std::to_string(n) + " RC " + std::to_string(2000 + n) + "\n";
    text += std::string("by ") + (target ? "Target Author" : "Ann Author " + std::to_string(n)) + "\n";
    text += "read by Nora Narrator\nLine after the narrator\n";
    text += n == 1 ? "Prequel to the last book (" + last + ").\n\n" : "An annotation.\n\n";
  }
  return text;
}

class LongMoves : public qvl::testing::SessionFixture {
 protected:
  // `options`: the digits after "[config] ", option 1 first.
  void make(int fiction, std::string_view options = "11111111110000000") {
    write_catalogue(catalogue(fiction));
    std::string config = read_file(kFixtures / "qvl.cfg");
    config.replace(config.find("[auto-search]"), 13, "[auto-search]\nTarget Author");
    write_config(config);
    set_options(options);
  }
};

// The entry number a screen shows on row 1 ("RC 2734" gives 734).
int entry_shown(const SessionResult& r) { return std::stoi(r.row(1).substr(3)) - 2000; }

TEST_F(LongMoves, KeysTypedDuringAMoveAreDroppedWhenItEnds) {
  make(40);
  struct Case {
    std::string move;
    std::string shown;
  };
  const std::string title_term = "<F3><Down><Enter>Book 40<Enter><Esc>";
  const Case cases[] = {
      {"c", "RC 2041"},                  // the first entry of the next category
      {"<F5>", "RC 2040"},               // entry 1's prequel
      {"a", "RC 2040"},                  // the auto-search's author
      {title_term + "<F4>", "RC 2040"},  // the title search
  };
  for (const Case& c : cases) {
    const auto before = run(c.move);
    ASSERT_EQ(before.row(1), c.shown) << c.move << "\n" << before.dump();
    const auto r = run(c.move + "<~Space><~Space>");
    EXPECT_EQ(r.row(1), c.shown) << c.move << ": a Space typed during the move moved on\n" << r.dump();
    EXPECT_EQ(r.keys_left, 0u) << c.move;
    // Esc still stops each of them at once.
    const auto stopped = run(c.move + "<~Esc>");
    EXPECT_FALSE(stopped.ended) << c.move;
    EXPECT_NE(stopped.row(1), c.shown) << c.move << ": Esc did not stop the move";
  }
}

TEST_F(LongMoves, EscStopsALongJumpWhereItIsAndDoesNotEndTheProgram) {
  make(3000);
  const std::string at_2900 = "j2900<Enter>";
  struct Case {
    std::string keys;
    int target;
  };
  const Case cases[] = {
      {"j2900<Enter><~Esc>", 2900},                   // far ahead
      {at_2900 + "<PgUp><~Esc>", 2899},               // back, by a rewind
      {at_2900 + "<C-F9>j1<Enter><F9><~Esc>", 2900},  // to a bookmark
  };
  for (const Case& c : cases) {
    const auto r = run(c.keys);
    EXPECT_FALSE(r.ended) << c.keys << ": the Esc became the one that leaves the program";
    EXPECT_EQ(r.keys_left, 0u) << c.keys;
    const int shown = entry_shown(r);
    EXPECT_GT(shown, 1) << c.keys << "\n" << r.dump();
    EXPECT_LT(shown, c.target) << c.keys << ": the jump was not stopped\n" << r.dump();
    // The entry where it stopped is the current one: the next Enter goes on from there.
    EXPECT_EQ(entry_shown(run(c.keys + "<Enter>")), shown + 1) << c.keys;
  }
}

// Where Esc leaves each long move: F4 and "a" show the entry reached raw, since it is no match;
// F5 and F6 change nothing of the entry, which is shown parsed, as is the entry a jump reached.
// Every search says "search stopped" (option 18); a jump says nothing.
TEST_F(LongMoves, EscLeavesEachMoveAsItsKindAsks) {
  make(3000, "111111111100000001");
  struct Case {
    std::string keys;
    bool raw;
    bool search;
  };
  const Case cases[] = {
      {"j2900<Enter><~Esc>", false, false},
      {"<F3><Down><Enter>Book 3000<Enter><Esc><F4><~Esc>", true, true},
      {"a<~Esc>", true, true},
      {"<F5><~Esc>", false, true},
  };
  for (const Case& c : cases) {
    const auto r = run(c.keys);
    EXPECT_FALSE(r.ended) << c.keys;
    // Row 1 holds the book number in either display, raw after the title.
    const std::string row_1 = r.row(1);
    const std::size_t number_at = row_1.rfind("RC ");
    ASSERT_NE(number_at, std::string::npos) << c.keys << "\n" << r.dump();
    const int reached = std::stoi(row_1.substr(number_at + 3)) - 2000;
    EXPECT_GE(reached, 1) << c.keys << "\n" << r.dump();
    EXPECT_LT(reached, 2900) << c.keys << ": Esc did not stop the move\n" << r.dump();
    const std::string book = "Book " + std::to_string(reached) + " RC " + std::to_string(2000 + reached);
    EXPECT_EQ(r.row(1), c.raw ? book : "RC " + std::to_string(2000 + reached)) << c.keys;
    const auto spoken = r.spoken();
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "search stopped"), c.search ? 1 : 0) << c.keys;
  }
}

// A move that meets the end of the catalogue is named by what it is: a plain step "END OF FILE", a
// jump "Process complete", and a search (F4, "a", F5, F6) "not found" first (option 18).
TEST_F(LongMoves, TheEndOfTheCatalogueIsNamedByTheMoveThatMetIt) {
  make(40, "111111111100000001");
  struct Case {
    std::string keys;
    std::string_view prompt;
    bool search;
  };
  const Case cases[] = {
      {"j45<Enter><Enter>", kEndOfFile, false},
      {"j99<Enter>", kProcessComplete, false},
      {"<F3><Down><Enter>zzz<Enter><Esc><F4>", kProcessComplete, true},
      {"j40<Enter>a", kProcessComplete, true},
      {"<F7>rc 9999<Enter><F5>", kProcessComplete, true},
      {"<F8>rc 9999<Enter><F6>", kProcessComplete, true},
  };
  for (const Case& c : cases) {
    const auto r = run(c.keys);
    EXPECT_EQ(r.row(24), c.prompt) << c.keys;
    const auto spoken = r.spoken();
    ASSERT_GE(spoken.size(), 2u) << c.keys;
    EXPECT_EQ(spoken.back(), c.prompt) << c.keys;
    EXPECT_EQ(spoken[spoken.size() - 2] == "not found", c.search)
        << c.keys << ": " << spoken[spoken.size() - 2];
  }
}

TEST_F(LongMoves, AQuickJumpLeavesKeysTypedAheadToTheKeyLoop) {
  make(40);
  // PgUp over a few entries is no long move: the Enter typed ahead still counts.
  const auto r = run("j5<Enter><PgUp><~Enter>");
  EXPECT_EQ(r.row(1), "RC 2005");
}

}  // namespace
