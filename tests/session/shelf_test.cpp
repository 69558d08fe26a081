// The shelf: qvl started on a folder lists its catalogues, opens each as if it had been named
// alone, and searches them all; run as sessions on the samples and a later issue that lists one
// of their books again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;

namespace qvl::testing {
namespace {

const fs::path kExamples = fs::path(QVL_SOURCE_DIR) / "examples";
const fs::path kShelfFixtures = fs::path(QVL_FIXTURE_DIR) / "shelf";

// Option 7 (row 24 heard) and 10 (parsed display); with option 18 the heard prompts.
constexpr std::string_view kQuiet = "000000100100000000";
constexpr std::string_view kHeard = "000000100100000001";

// The rows of the shelf of the samples (the web issue as a page and as its saved text among them)
// and the May-June issue, as listed: two rows of one header name their files.
const std::vector<std::string> kShelfRows = {
    "Talking Book Topics, January\u2013February 2026 (tbt-web.html)",
    "Talking Book Topics, January\u2013February 2026 (tbt-web.txt)",
    "Talking Book Topics, May-June 2014",
    "Talking Book Topics, March-April 2014",
    "Braille Book Review, May-June 1998",
    "Talking Book Topics, March-April 1998",
    "Talking Book Topics, January-February 1998",
    "CASSETTE BOOKS 1998",
    "2 files here are not catalogues",
};
constexpr int kRowCount = 9;

// The keys down to row `row` (0: the first) from the first.
std::string down_to(int row) {
  std::string keys;
  for (int k = 0; k < row; ++k) keys += "<Down>";
  return keys;
}
const std::string kMayJune2014 = down_to(2);
const std::string kMarchApril2014 = down_to(3);
const std::string kBraille = down_to(4);
const std::string kTopicsComma = down_to(6);

// The samples' shelf: the folder "issues" named as the catalogue, the sample qvl.cfg beside it.
class Shelf : public SessionFixture {
 protected:
  Shelf() {
    fs::create_directory(dir_.file("issues"));
    for (const char* name : {"tbt-comma.txt", "tbt-plain.txt", "cassette.txt", "tbt-digital.txt", "bbr.txt",
                             "tbt-web.html", "tbt-web.txt", "README.md", "qvl.hlp"}) {
      fs::copy_file(kExamples / name, issue(name));
    }
    fs::copy_file(kShelfFixtures / "tbt-may-june-2014.txt", issue("tbt-may-june-2014.txt"));
    copy_config(kExamples / "qvl.cfg");
    set_options(kQuiet);
    catalogue_ = "issues";
  }

  std::string issue(std::string_view name) const { return dir_.file("issues/") + std::string(name); }

  SessionResult run(std::string keys, std::string folder = "issues") const {
    SessionSetup s = setup(std::move(keys));
    s.args[0] = std::move(folder);
    return run_session(s);
  }
  SessionResult run_alone(std::string catalogue, std::string keys) const {
    return run(std::move(keys), std::move(catalogue));
  }

  std::vector<std::string> rows(const SessionResult& r, int first, int count) const {
    std::vector<std::string> texts;
    for (int row = first; row < first + count; ++row) texts.push_back(r.row(row));
    return texts;
  }
};

// Whether the highlight (bright white on black) is on `row` and the cursor at its start.
void expect_highlight_on(const SessionResult& r, int row) {
  EXPECT_EQ(r.cell(row, 1).fg, 15) << r.dump();
  EXPECT_EQ(r.screen.row(), row) << r.dump();
  EXPECT_EQ(r.screen.col(), 1);
}

std::vector<std::string> heard_after(const SessionResult& r, std::string_view text) {
  const std::vector<std::string> spoken = r.spoken();
  auto at = std::find(spoken.rbegin(), spoken.rend(), text);
  if (at == spoken.rend()) return {};
  return std::vector<std::string>(at.base(), spoken.end());
}

TEST_F(Shelf, ListsTheCataloguesNewestFirstWithTheirMonthsAndCountsTheOtherFiles) {
  const SessionResult r = run("");
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(r.row(1), "Shelf: 8 issues");
  EXPECT_EQ(r.cell(1, 1).bg, 1);
  EXPECT_EQ(rows(r, 3, kRowCount), kShelfRows) << r.dump();
  EXPECT_EQ(r.row(3 + kRowCount), "");
  expect_highlight_on(r, 3);
  EXPECT_EQ(r.cell(4, 1).fg, 7);
  // Without option 18 only the highlighted row is heard, as in every menu.
  EXPECT_EQ(r.spoken(), std::vector<std::string>{kShelfRows[0]});
}

TEST_F(Shelf, UnderOption18TheTitleIsHeardAndTheHighlightedRowReachesTheTerminalLast) {
  set_options(kHeard);
  SessionSetup recorded = setup("<Down>");
  recorded.record_frames = true;
  const SessionResult r = run_session(recorded);
  EXPECT_EQ(r.spoken(), (std::vector<std::string>{"Shelf: 8 issues", kShelfRows[0], kShelfRows[1]}));
  // On opening and after a move alike, the last text sent is the highlighted row.
  ASSERT_GE(r.sent.size(), 2u);
  for (std::size_t frame : {r.sent.size() - 2, r.sent.size() - 1}) {
    ASSERT_FALSE(r.sent[frame].empty());
    const SentText& last = r.sent[frame].back();
    EXPECT_TRUE(last.spoken);
    EXPECT_EQ(last.text, frame == r.sent.size() - 1 ? kShelfRows[1] : kShelfRows[0]);
  }
}

TEST_F(Shelf, UnderOption18AKeyThatDoesNothingThereIsAnswered) {
  set_options(kHeard);
  for (const std::string& screen : {std::string(), std::string("<F3><Down><Enter>lantern<Enter><Esc><F4>")}) {
    const SessionResult r = run(screen + "z<Left>");
    EXPECT_EQ(r.spoken().back(), "Left: no action, F1 for help") << screen;
    EXPECT_EQ(r.spoken()[r.spoken().size() - 2], "z: no action, F1 for help") << screen;
    expect_highlight_on(r, 3);
  }
  // Enter on the row that counts the files passed over names them, after a beep.
  const SessionResult named = run("<End><Enter>");
  EXPECT_EQ(named.beeps(), 1);
  EXPECT_EQ(named.spoken().back(), "not catalogues: README.md, qvl.hlp");
  set_options(kQuiet);
  EXPECT_EQ(run("z").spoken(), std::vector<std::string>{kShelfRows[0]});
}

TEST_F(Shelf, UpDownHomeEndAndThePagesMoveTheHighlight) {
  struct Case {
    std::string keys;
    int row;  // of the screen
  };
  const int last = 2 + kRowCount;
  const std::vector<Case> cases = {
      {"<Down><Down>", 5}, {"<Up>", last},  // Up on the first row wraps to the last
      {"<End><Down>", 3},  {"<End>", last},     {"<Down><Home>", 3},
      {"<PgDn>", last},    {"<PgDn><PgUp>", 3},  // a shelf of one page: to its ends
  };
  for (const Case& c : cases) {
    const SessionResult r = run(c.keys);
    expect_highlight_on(r, c.row);
    EXPECT_EQ(r.spoken().back(), r.row(c.row)) << c.keys;
  }
}

TEST_F(Shelf, AShelfOfManyPagesTurnsItsPagesWithTheHighlight) {
  // 45 copies of one issue: one header, so each row names its file, in the order of the numbers.
  fs::create_directory(dir_.file("many"));
  for (int k = 1; k <= 45; ++k) {
    fs::copy_file(kExamples / "tbt-comma.txt", dir_.file("many/issue" + std::to_string(k) + ".txt"));
  }
  const auto row_of = [](int k) {
    return "Talking Book Topics, January-February 1998 (issue" + std::to_string(k) + ".txt)";
  };
  struct Case {
    std::string keys;
    int issue;  // highlighted
    int row;    // of the screen
    int first;  // the issue on the page's first row
  };
  const std::vector<Case> cases = {
      {"", 1, 3, 1},
      {"<PgDn>", 21, 3, 21},
      {"<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
       "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>",
       21, 3, 21},                        // Down from the page's last row turns the page
      {"<PgDn><PgDn><PgDn>", 45, 7, 41},  // stops at the last
      {"<End><Up><Up><Up><Up><Up>", 40, 22, 21},
      {"<Up>", 45, 7, 41},  // wraps
      {"<End><Down>", 1, 3, 1},
      {"<End><PgUp>", 25, 7, 21},
  };
  for (const Case& c : cases) {
    const SessionResult r = run(c.keys, "many");
    EXPECT_EQ(r.row(1), "Shelf: 45 issues");
    EXPECT_EQ(r.row(3), row_of(c.first)) << c.keys;
    EXPECT_EQ(r.row(c.row), row_of(c.issue)) << c.keys;
    expect_highlight_on(r, c.row);
    EXPECT_EQ(r.spoken().back(), row_of(c.issue)) << c.keys;
    // Rows past the last issue are blank on the last page.
    if (c.first == 41) {
      EXPECT_EQ(r.row(8), "") << c.keys;
    }
  }
}

// The test the shelf was made for, on the samples: a search of every issue, a hit opened, the
// book appended, and the same book marked as written in another issue: the web issue's saved
// text, and (printed "DB81234" there) the May-June 2014 issue.
TEST_F(Shelf, SearchOpenAHitAppendComeBackAndSeeTheMarkInAnotherIssue) {
  set_options(kHeard);
  const std::string search = "<F3><Down><Enter>lantern<Enter><Esc><F4>";
  const SessionResult found = run(search);
  EXPECT_EQ(found.row(1), "Hits for TITLE: lantern");
  const std::string web = "Talking Book Topics, January\u2013February 2026";
  const std::vector<std::string> hits = {
      web + " (tbt-web.html), entry 1: DB139182, The Lantern Keeper\u2019s Daughter, by Wendell Faraday",
      web + " (tbt-web.txt), entry 1: DB139182, The Lantern Keeper\u2019s Daughter, by Wendell Faraday",
      "Talking Book Topics, May-June 2014, entry 2: DB81234, The Lantern Keeper's Daughter, by Wendell "
      "Faraday",
      "Talking Book Topics, March-April 2014, entry 1: DB 81234, The Lantern Keeper's Daughter, by Wendell "
      "Faraday",
      "Talking Book Topics, March-April 2014, entry 2: DB 81302, The Lantern Keeper's Return, by Wendell "
      "Faraday",
      "Braille Book Review, May-June 1998, entry 16: BR 11250, Bread and Lanterns: Town Life in 1850, by "
      "Lena "
      "Castellanos",
      "Talking Book Topics, January-February 1998, entry 10: RC 40121, The First Lantern, by Oren Blackwood",
      "Talking Book Topics, January-February 1998, entry 11: RC 40123, The Lantern Ships, by Oren Blackwood",
      "Talking Book Topics, January-February 1998, entry 24: RC 40172, Bread and Lanterns: Town Life in "
      "1850, by "
      "Lena Castellanos",
  };
  // Each row as the screen shows it, and as it is heard once highlighted.
  const SessionResult walked = run(search + "<Down><Down><Down><Down><Down><Down><Down><Down>");
  EXPECT_EQ(heard_after(walked, "9 hits in 6 issues"),
            std::vector<std::string>(hits.begin() + 1, hits.end()));
  EXPECT_EQ(found.row(6), hits[3].substr(0, 80)) << found.dump();
  EXPECT_EQ(found.row(12), "");
  EXPECT_EQ(found.row(24), "9 hits in 6 issues");
  // The first hit is heard as it is found, the count when the search ends.
  EXPECT_EQ(heard_after(found, "Searching"), (std::vector<std::string>{hits[0], "9 hits in 6 issues"}));
  expect_highlight_on(found, 3);

  // The fourth hit opens its issue at its entry; the book is appended; Esc comes back to the
  // results with the highlight where it was.
  const std::string append = search + "<Down><Down><Down><Enter>w";
  const SessionResult opened = run(append);
  EXPECT_EQ(opened.row(1), "DB 81234");
  EXPECT_EQ(opened.row(24), "appended");
  EXPECT_NE(read_file(dir_.file("out.txt")).find("DB 81234"), std::string::npos);
  const SessionResult back = run(append + "<Esc>");
  EXPECT_EQ(back.row(1), "Hits for TITLE: lantern");
  expect_highlight_on(back, 6);

  // Back on the shelf, the May-June issue marks the book as written: there it is "DB81234".
  const std::string shelf = append + "<Esc><Esc>";
  const SessionResult marked = run(shelf + kMayJune2014 + "<Enter><Enter>");
  EXPECT_EQ(marked.row(1), "*DB81234") << marked.dump();
  EXPECT_EQ(marked.row(2), "*The Lantern Keeper's Daughter");
  // Another book of that issue is not marked.
  EXPECT_EQ(run(shelf + kMayJune2014 + "<Enter>").row(1), "DB 81411");
  // A book appended from the web page is marked in the page's saved text.
  const SessionResult web_marked = run(search + "<Enter>w<Esc><Esc><Down><Enter>");
  EXPECT_EQ(web_marked.row(1), "*DB139182");
}

TEST_F(Shelf, AnIssueOpenedFromTheShelfBehavesAsItDoesOpenedAlone) {
  // Bookmarks by the issue's own name, bookmark 1 at the start under option 14, searches, the
  // end-of-file prompt and the writer: the same screens and the same speech, ending on the file
  // information screen (the files by the names they would have alone).
  write_file(dir_.file("qvl.mrk"), "tbt-comma.txt  5 0 0 0\r\nother.txt  2 0 0 0\r\n");
  set_options("111111111111111111");
  const std::string keys = "<Enter>j5<Enter><PgUp>/<Esc><F3><Down><Enter>ships<Enter><Esc><F4>w<F4>c/";
  const SessionResult alone = run_alone("issues/tbt-comma.txt", keys);
  const SessionResult shelved = run(kTopicsComma + "<Enter>" + keys);
  EXPECT_EQ(shelved.dump(), alone.dump());
  EXPECT_EQ(heard_after(shelved, kShelfRows[6]), alone.spoken());
  EXPECT_EQ(shelved.row(6), "SOURCE FILE                  issues/tbt-comma.txt");
  // Each run appended the same entry.
  const std::string out = read_file(dir_.file("out.txt"));
  EXPECT_EQ(out.substr(0, out.size() / 2), out.substr(out.size() / 2));
}

TEST_F(Shelf, EscInAnIssueComesBackAndEscOnTheShelfEndsThroughTheExitScreen) {
  const SessionResult back = run(kBraille + "<Enter><Enter><Esc>");
  EXPECT_EQ(rows(back, 3, kRowCount), kShelfRows);
  expect_highlight_on(back, 7);
  EXPECT_EQ(back.spoken().back(), kShelfRows[4]);

  const SessionResult ended = run(kBraille + "<Enter><Esc><Esc>");
  EXPECT_TRUE(ended.ended);
  EXPECT_EQ(ended.exit_status, 0);
  EXPECT_EQ(ended.row(16), "Thank You");
  // "e" at the end-of-file prompt leaves the issue as Esc does.
  const SessionResult prompt = run(kBraille + "<Enter>j99<Enter>e");
  EXPECT_FALSE(prompt.ended);
  EXPECT_EQ(prompt.row(1), "Shelf: 8 issues");
  expect_highlight_on(prompt, 7);
}

TEST_F(Shelf, Option18AsksBeforeChangedBookmarksAreLeftForTheShelf) {
  set_options(kHeard);
  const std::string changed = kBraille + "<Enter><Enter>m2<Esc>";
  const SessionResult asked = run(changed);
  EXPECT_EQ(asked.row(24), "Book marks changed: b saves and goes back, Esc goes back unsaved, others stay");
  EXPECT_EQ(asked.spoken().back(), asked.row(24));
  // Any other key stays in the issue; Esc goes back without them; b saves them first.
  EXPECT_EQ(run(changed + "x").row(1), "BR 11203");
  const SessionResult unsaved = run(changed + "<Esc>");
  EXPECT_EQ(unsaved.row(1), "Shelf: 8 issues");
  EXPECT_FALSE(file_exists(dir_.file("qvl.mrk")));
  const SessionResult saved = run(changed + "b");
  EXPECT_EQ(saved.row(1), "Shelf: 8 issues");
  EXPECT_EQ(read_file(dir_.file("qvl.mrk")), "bbr.txt  0 2 0 0\r\n");
  // Opened again, the issue has them: F10 from the first entry goes to entry 2.
  EXPECT_EQ(run(kBraille + "<Enter><F10>").row(1), "BR 11203");
}

TEST_F(Shelf, EscStopsTheSearchKeepingItsHitsAndF4GoesOnFromThere) {
  // The web issue's first book is Wendell Faraday's: the search finds it, in the page and in its
  // saved text, before it first looks at the keyboard.
  const std::string search = "<F3><Down><Down><Enter>faraday<Enter><Esc><F4>";
  const SessionResult whole = run(search);
  ASSERT_EQ(whole.row(24), "6 hits in 4 issues") << whole.dump();
  const SessionResult stopped = run(search + "<~Esc>");
  EXPECT_EQ(stopped.row(1), "Hits for AUTHOR: faraday");
  EXPECT_EQ(stopped.row(3), whole.row(3));
  EXPECT_EQ(stopped.row(4), "");
  EXPECT_EQ(stopped.row(24), "1 hit in 1 issue");
  const SessionResult resumed = run(search + "<~Esc><F4>");
  EXPECT_EQ(rows(resumed, 1, 24), rows(whole, 1, 24));
  // Once every issue is searched, F4 only beeps.
  const SessionResult again = run(search + "<F4>");
  EXPECT_EQ(again.beeps(), 1);
  EXPECT_EQ(rows(again, 1, 23), rows(whole, 1, 23));
}

TEST_F(Shelf, ASearchWithoutAHitSaysSoOnTheShelf) {
  set_options(kHeard);
  const SessionResult r = run("<F3><Down><Enter>zqxjv<Enter><Esc><F4>");
  EXPECT_EQ(r.row(1), "Shelf: 8 issues");
  EXPECT_EQ(r.row(24), "no hits");
  EXPECT_EQ(heard_after(r, "Searching"),
            (std::vector<std::string>{"Shelf: 8 issues", kShelfRows[0], "no hits"}));
  // Without a term F4 beeps and says why.
  const SessionResult no_term = run("<F4>");
  EXPECT_EQ(no_term.beeps(), 1);
  EXPECT_EQ(no_term.spoken().back(), "no search term: F3 chooses one");
}

TEST_F(Shelf, TheAutoSearchCountsItsHitsAndAHitOpensWithItsTerm) {
  // The sample list: Harriet Whitcombe, Desmond Vail, Lena Castellanos, Oren Blackwood.
  const SessionResult r = run("a");
  EXPECT_EQ(r.row(1), "Hits for the auto-search list");
  const SessionResult opened = run("a<Enter>");
  EXPECT_EQ(opened.row(24), "Harriet Whitcombe") << r.dump();
  EXPECT_EQ(opened.row(3), "Harriet Whitcombe");
  // The counts grow as "a" makes them grow, and reach qvl.cfg when the list is saved.
  const std::string before = read_file(dir_.file("qvl.cfg"));
  run("a<Esc><F2><Down><Down><Down><Enter>s");
  const std::string after = read_file(dir_.file("qvl.cfg"));
  const auto counts = [](const std::string& config) {
    const std::size_t at = config.find("[auto-stat]");
    return config.substr(at, config.find('\r', at) - at);
  };
  EXPECT_NE(counts(after), counts(before)) << counts(after);
}

TEST_F(Shelf, ATermTypedOnTheShelfIsFoundInCodePage437AndUtf8Issues) {
  // "Müller" typed as UTF-8 (the shelf reads keys so), in an issue of code page 437 bytes and in
  // one of UTF-8; each row heard and shown as UTF-8.
  fs::create_directory(dir_.file("mixed"));
  fs::copy_file(fs::path(QVL_FIXTURE_DIR) / "search" / "search.txt", dir_.file("mixed/search.txt"));
  fs::copy_file(kShelfFixtures / "tbt-july-august-2014-utf8.txt", dir_.file("mixed/utf8.txt"));
  const std::string search = "<F3><Down><Down><Enter>M<chr:195><chr:188>ller<Enter><Esc><F4>";
  const SessionResult r = run(search + "<Down>", "mixed");
  EXPECT_EQ(
      heard_after(r, "Searching"),
      (std::vector<std::string>{
          "Volume 7, Number 3, May-June 2026, entry 3: RC 4512, Mountain Days, by M\u00fcller, Hans",
          "2 hits in 2 issues",
          "Talking Book Topics, July-August 2014, entry 1: DB 81502, Alpine Letters, by M\u00fcller, Hans"}));
  // Opened, each issue shows its own bytes in its own encoding.
  EXPECT_EQ(run(search + "<Enter>", "mixed").row(3), "M\u00fcller, Hans");
  EXPECT_EQ(run(search + "<Down><Enter>", "mixed").row(3), "M\u00fcller, Hans");
}

// The web page is listed by the head of the page, converted alone; a page whose head holds
// scripts and styles enough to push the issue's header out of it is read whole to be listed. The
// PDF of the same issue is listed by its first pages, and searched and opened as the page is.
TEST_F(Shelf, WebPagesAndPdfsAreListedSearchedAndOpenedAsTheirTextForms) {
  std::string page = read_file(issue("tbt-web.html"));
  page.insert(page.find("</style>"), "/* " + std::string(200 << 10, '-') + " */\n");
  write_file(issue("tbt-web.html"), page);
  const bool with_pdf = fs::exists(QVL_SAMPLE_PDF);
  if (with_pdf) fs::copy_file(QVL_SAMPLE_PDF, issue("tbt-web.pdf"));
  const SessionResult r = run("");
  EXPECT_EQ(r.row(3), kShelfRows[0]) << r.dump();
  if (!with_pdf) GTEST_SKIP() << "no " << QVL_SAMPLE_PDF << ": python3-reportlab is not installed";
  EXPECT_EQ(r.row(1), "Shelf: 9 issues");
  EXPECT_EQ(r.row(4), "Talking Book Topics, January\u2013February 2026 (tbt-web.pdf)");
  const SessionResult found = run("<F3><Down><Enter>lantern<Enter><Esc><F4><Down><Enter>");
  EXPECT_EQ(found.row(1), "DB139182");
  EXPECT_EQ(found.row(2), "The Lantern Keeper\u2019s Daughter");
}

// A qvl whose readers' modules are not installed: each is missing, from a folder it names. Counts
// how often it is asked.
class MissingModules final : public Modules {
 public:
  const void* find(const std::string& file_name, const std::string&, std::string& problem) override {
    ++asked;
    problem = "there is no " + file_name + " in /opt/qvl/lib/qvl";
    return nullptr;
  }
  std::atomic<int> asked = 0;
};

TEST_F(Shelf, AWebPageWhoseReaderIsMissingIsListedWithWhereItWasLookedFor) {
  MissingModules missing;
  const auto run_without_readers = [&](std::string keys) {
    SessionSetup s = setup(std::move(keys));
    s.args[0] = "issues";
    s.modules = &missing;
    return run_session(s);
  };
  const std::string refusal =
      "tbt-web.html can't be read: qvl's web page reader is missing: there is no web-page-reader.so in "
      "/opt/qvl/lib/qvl";
  const SessionResult r = run_without_readers("");
  EXPECT_EQ(r.row(1), "Shelf: 7 issues") << r.dump();
  EXPECT_EQ(r.row(3), "Talking Book Topics, January\u2013February 2026");  // its saved text alone
  EXPECT_EQ(r.row(1 + kRowCount), refusal.substr(0, kScreenCols));         // as long as the row
  // Looked for once for the whole listing, however many threads read the issues.
  EXPECT_EQ(missing.asked, 1);
  // Enter says it whole, with a beep.
  const SessionResult refused = run_without_readers("<End><Up><Enter>");
  EXPECT_EQ(refused.beeps(), 1);
  EXPECT_EQ(refused.row(23) + " " + refused.row(24), refusal);
  EXPECT_EQ(refused.spoken().back(), refusal);
  // The text catalogues are searched as ever.
  EXPECT_EQ(run_without_readers("<F3><Down><Enter>lantern<Enter><Esc><F4>").row(24), "8 hits in 5 issues");
}

TEST_F(Shelf, AFileThatCannotBeReadIsListedWithItsReasonAndPassedOverBySearches) {
  fs::create_symlink("loop-b.txt", issue("loop.txt"));
  fs::create_symlink("loop.txt", issue("loop-b.txt"));
  const SessionResult r = run("");
  EXPECT_EQ(r.row(1), "Shelf: 8 issues");
  EXPECT_EQ(r.row(2 + kRowCount), "loop-b.txt can't be read: Too many levels of symbolic links");
  EXPECT_EQ(r.row(3 + kRowCount), "loop.txt can't be read: Too many levels of symbolic links");
  EXPECT_EQ(r.row(4 + kRowCount), kShelfRows.back());
  // Enter says why again, with a beep.
  const SessionResult refused = run("<End><Up><Enter>");
  EXPECT_EQ(refused.beeps(), 1);
  EXPECT_EQ(refused.row(24), "loop.txt can't be read: Too many levels of symbolic links");
  // The search goes past them.
  EXPECT_EQ(run("<F3><Down><Enter>lantern<Enter><Esc><F4>").row(24), "9 hits in 6 issues");
}

TEST_F(Shelf, AFileThatChangedIsReadAgainWhenOpened) {
  // While the Braille Book Review is open, the shell (Alt-E) rewrites the March-April 2014 issue:
  // opened afterwards, the shelf reads it as it is now.
  std::string changed = read_file(issue("tbt-digital.txt"));
  changed.replace(changed.find("The Lantern Keeper's Daughter DB 81234"), 38,
                  "The Lamp Keeper's Daughter DB 81234");
  RecordingProcesses processes;
  processes.on_run = [&](const std::vector<std::string>&) {
    write_file(issue("tbt-digital.txt"), changed);
    return 0;
  };
  SessionSetup shelled = setup(kBraille + "<Enter><A-e><Esc><Up><Enter>");
  shelled.processes = &processes;
  const SessionResult r = run_session(shelled);
  ASSERT_EQ(processes.runs.size(), 1u);
  EXPECT_EQ(r.row(2), "The Lamp Keeper's Daughter") << r.dump();
  // A file that is no catalogue any more is refused on the shelf, which says so on its row.
  processes.on_run = [&](const std::vector<std::string>&) {
    write_file(issue("tbt-digital.txt"), "Only notes now\r\n");
    return 0;
  };
  const SessionResult refused = run_session(shelled);
  EXPECT_EQ(refused.row(24), "tbt-digital.txt is not a catalogue");
  EXPECT_EQ(refused.row(6), "tbt-digital.txt is not a catalogue");
  EXPECT_EQ(refused.beeps(), 1);
}

TEST_F(Shelf, AFolderWithoutACatalogueIsRefusedWithStatus1) {
  fs::create_directory(dir_.file("empty"));
  const SessionResult empty = run("", "empty");
  EXPECT_TRUE(empty.ended);
  EXPECT_EQ(empty.exit_status, 1);
  EXPECT_EQ(empty.spoken(), std::vector<std::string>{"empty holds no catalogue"});
  fs::create_directory(dir_.file("notes"));
  write_file(dir_.file("notes/a.txt"), "Some notes\r\n");
  fs::create_symlink("b.txt", dir_.file("notes/b.txt"));
  const SessionResult notes = run("", "notes/");
  EXPECT_EQ(notes.exit_status, 1);
  EXPECT_EQ(notes.spoken(),
            (std::vector<std::string>{"notes/ holds no catalogue",
                                      "notes/b.txt can't be read: Too many levels of symbolic links",
                                      "1 file here is not a catalogue"}));
  // Nothing was made anywhere: the folder holds what it held.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.file("notes")), fs::directory_iterator{}), 2);
}

TEST_F(Shelf, NothingIsWrittenInTheFolder) {
  const auto listing = [this] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.file("issues")))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  run("<F3><Down><Enter>lantern<Enter><Esc><F4><Enter>m1bw<Esc><Esc>a<Esc>");
  EXPECT_EQ(listing(), before);
  EXPECT_TRUE(file_exists(dir_.file("qvl.mrk")));  // the bookmarks live beside qvl.cfg, as ever
}

}  // namespace
}  // namespace qvl::testing
