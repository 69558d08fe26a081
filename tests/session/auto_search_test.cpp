// The auto-search list from the entry screen: Ctrl-A and Ctrl-N add terms, "a" finds the next
// entry holding one and counts the hit; run as sessions on the search fixture.
#include "search/auto_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "search_session.h"

namespace qvl::testing {
namespace {

// Options: 7 speaks row 24, 10 parsed display, 15 drops duplicates, 16 saves the list.
constexpr std::string_view kSaving = "00000010010000110";
constexpr std::string_view kSavingRaw = "00000010000000110";

std::vector<std::string> split_lines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find("\r\n", start);
    if (end == std::string::npos) end = content.size();
    lines.push_back(content.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The items of the [auto-search] section of a configuration file.
std::vector<std::string> saved_terms(const std::string& config) {
  const auto lines = split_lines(config);
  std::vector<std::string> terms;
  auto it = std::find(lines.begin(), lines.end(), "[auto-search]");
  if (it == lines.end()) return terms;
  for (++it; it != lines.end() && !it->empty(); ++it) terms.push_back(*it);
  return terms;
}

std::string hit_count_line(const std::string& config) {
  for (const std::string& line : split_lines(config)) {
    if (line.starts_with("[auto-stat]")) return line;
  }
  return {};
}

int count_heard(const SessionResult& r, std::string_view text) {
  const auto spoken = r.spoken();
  return static_cast<int>(std::count(spoken.begin(), spoken.end(), text));
}

class AutoSearch : public SearchSession {
 protected:
  void configure(std::string_view options, std::vector<std::string> terms, std::string hits = {}) {
    ConfigText config;
    config.options = options;
    config.terms = std::move(terms);
    config.hits = std::move(hits);
    write_config(config);
  }
};

TEST_F(AutoSearch, AddsTheFieldWithOneTrailingPeriodDropped) {
  struct Case {
    std::string_view options;
    std::string keys;
    std::string added;
  };
  const std::vector<Case> cases = {
      {kSavingRaw, "<C-a>", "Tolstoy, Leo"},           // author Tolstoy, Leo.
      {kSavingRaw, "j6<Enter><C-a>", "Smith, John."},  // Smith, John.. loses one
      {kSaving, "j6<Enter><C-a>", "Smith, John"},      // the parsed display took the first period
      {kSaving, "<C-n>", "Anna Reader"},
      {kSaving, "j3<Enter><C-a>", "M\x81ller, Hans"},
  };
  for (const Case& c : cases) {
    configure(c.options, {"Earlier Term"});
    const auto r = run(c.keys);
    const std::string config = config_file();
    EXPECT_EQ(saved_terms(config), (std::vector<std::string>{"Earlier Term", c.added})) << c.keys;
    EXPECT_EQ(hit_count_line(config), "[auto-stat]  0 0") << c.keys;
    EXPECT_EQ(r.spoken().back(), "saving Configuration...") << c.keys;
    EXPECT_EQ(r.beeps(), 0) << c.keys;
  }
}

TEST_F(AutoSearch, AnEmptyFieldAddsNothingSilently) {
  for (const std::string keys : {"j4<Enter><C-a>", "j5<Enter><C-n>"}) {
    configure(kSaving, {"Earlier Term"});
    const std::string before = config_file();
    const auto r = run(keys);
    EXPECT_EQ(config_file(), before) << keys;
    EXPECT_TRUE(r.heard.empty()) << keys;
  }
}

TEST_F(AutoSearch, AFullListOnlyBeeps) {
  std::vector<std::string> terms;
  for (int k = 1; k <= 500; ++k) terms.push_back("term " + std::to_string(k));
  configure(kSaving, terms);
  const std::string before = config_file();
  for (const std::string keys : {"<C-a>", "<C-n>"}) {
    const auto r = run(keys);
    EXPECT_EQ(r.beeps(), 1) << keys;
    EXPECT_TRUE(r.spoken().empty()) << keys << ": nothing is saved";
    EXPECT_EQ(config_file(), before) << keys;
  }
}

TEST_F(AutoSearch, DuplicatesUnderOption15) {
  struct Case {
    std::string_view options;
    std::string existing;
    std::vector<std::string> saved;
    int beeps;
  };
  const std::vector<Case> cases = {
      {kSaving, "Tolstoy, Leo", {"Tolstoy, Leo"}, 1},
      {kSaving, "TOLSTOY, LEO", {"TOLSTOY, LEO", "Tolstoy, Leo"}, 0},              // case makes it new
      {"00000010010000010", "Tolstoy, Leo", {"Tolstoy, Leo", "Tolstoy, Leo"}, 0},  // 15 off
  };
  for (const Case& c : cases) {
    configure(c.options, {c.existing}, " 3");
    const auto r = run("<C-a>");
    const std::string config = config_file();
    EXPECT_EQ(saved_terms(config), c.saved) << c.existing;
    EXPECT_EQ(r.beeps(), c.beeps) << c.existing;
    EXPECT_EQ(count_heard(r, "saving Configuration..."), 1) << "saved also after a duplicate";
    EXPECT_EQ(hit_count_line(config), c.saved.size() == 1 ? "[auto-stat]  3" : "[auto-stat]  3 0");
  }
}

TEST_F(AutoSearch, WithoutOption16NothingIsSavedButTheTermActsAtOnce) {
  configure("00000010010000000", {"Nobody"});
  const std::string before = config_file();
  const auto r = run("<C-n>a");  // entry 1 is read by Anna Reader; so is entry 3
  EXPECT_EQ(config_file(), before);
  EXPECT_EQ(r.row(1), "RC 4512");
  EXPECT_EQ(r.row(24), "Anna Reader");
}

TEST_F(AutoSearch, AnEmptyListBeepsAndRedrawsTheEntry) {
  configure("10000010010000000", {});  // option 1 speaks the book number on each drawing
  const auto r = run("a");
  EXPECT_EQ(r.heard, (std::vector<Heard>{{false, "RC 1201"}, {true, {}}, {false, "RC 1201"}}));
}

TEST_F(AutoSearch, TheFirstLineHoldingAnyTermDecidesAndOnlyItsCountGrows) {
  // Entry 2: line 1 holds "smithson" (term 3); later lines hold terms 1 and 2.
  configure(kSaving, {"tolkien", "Bob Voice", "smithson"}, " 5 0 0");
  auto r = run("a");
  EXPECT_EQ(r.row(1), "RC 3120 large print") << "shown parsed";
  EXPECT_EQ(r.row(24), "smithson");
  EXPECT_EQ(r.spoken(), (std::vector<std::string>{"Auto Searching", "smithson"}));

  // Entry 4's annotation names Tolkien (term 1); Ctrl-N there adds its narrator and saves.
  r = run("aa<C-n>");
  EXPECT_EQ(r.row(1), "RC 5000");
  const std::string config = config_file();
  EXPECT_EQ(saved_terms(config),
            (std::vector<std::string>{"tolkien", "Bob Voice", "smithson", "Carl Speaker"}));
  EXPECT_EQ(hit_count_line(config), "[auto-stat]  6 0 1 0");
}

TEST_F(AutoSearch, AHitCountAtTheLargestNumberStaysThere) {
  // "RC " is on every entry's first line: from entry 1, five "a" hit entries 2 to 6, the sixth
  // ends at the end of the catalogue, and "r" starts again. From a count 108 below the limit,
  // 120 hits reach it, and it stays; a count at the limit (as qvl writes it once reached) reads
  // back whole and stays too.
  constexpr int kHits = 120;
  std::string keys;
  for (int cycle = 0; cycle < kHits / 5; ++cycle) keys += "aaaaaar";
  struct Case {
    std::string start;
    std::string saved;
  };
  const std::vector<Case> cases = {
      {"0", std::to_string(kHits)},
      {"9223372036854775699", std::to_string(std::numeric_limits<long long>::max())},
      {"9223372036854775807", std::to_string(std::numeric_limits<long long>::max())},
  };
  for (const Case& c : cases) {
    configure(kSaving, {"RC "}, " " + c.start);
    const auto r = run(keys + "<C-n>");  // the narrator added, and the list saved
    EXPECT_EQ(hit_count_line(config_file()), "[auto-stat]  " + c.saved + " 0") << r.dump();
  }
}

TEST_F(AutoSearch, TheTermIsReportedAsStoredWhateverCaseMatched) {
  configure(kSaving, {"nature WRITING"});
  const auto r = run("a");
  EXPECT_EQ(r.row(1), "RC 4512");
  EXPECT_EQ(r.row(24), "nature WRITING");
}

TEST_F(AutoSearch, EscStopsAtTheEntryReachedShownRaw) {
  configure(kSaving, {"zzz"});
  const auto r = run("a<~Esc>");
  EXPECT_EQ(r.row(1), "Smithson Tales RC 3120 large print");
  EXPECT_EQ(r.row(2), "by SMITHSON, JANE");
  EXPECT_EQ(r.row(24), "");
}

TEST_F(AutoSearch, EndOfCatalogueReturnsToWhereTheAutoSearchBegan) {
  configure(kSaving, {"zzz"});
  auto r = run("<Enter>a");
  EXPECT_EQ(r.row(24), kProcessComplete);
  r = run("<Enter>ac");
  EXPECT_EQ(r.row(1), "RC 3120 large print");
}

TEST_F(AutoSearch, AutoSearchingIsShownAtOnceWhenNotSpoken) {
  configure("00000000010000000", {"zzz"});
  SessionSetup s = session_for("a");
  s.record_frames = true;
  const auto r = run_session(s);
  EXPECT_TRUE(r.spoken().empty());
  bool shown = false;
  for (const ScreenModel& frame : r.frames) shown = shown || frame.row_text(24) == "Auto Searching";
  EXPECT_TRUE(shown);
}

TEST(AutoSearchList, HitCountsStayBesideTheirTerms) {
  TempDir dir;
  BareSession bare(dir.path());
  Session& s = bare.session;
  s.config.options[option::kCheckDuplicates] = 1;
  s.config.auto_search = {"Tolstoy, Leo", "Other"};
  s.config.auto_search_hits = {5, 2};
  s.catalog.entry.field(field::kAuthor) = "Tolstoy, Leo";
  add_auto_search_term(s, field::kAuthor);  // a duplicate: dropped again
  EXPECT_EQ(s.config.auto_search, (std::vector<std::string>{"Tolstoy, Leo", "Other"}));
  EXPECT_EQ(s.config.auto_search_hits, (std::vector<long long>{5, 2}));
  s.catalog.entry.field(field::kNarrator) = "New Voice";
  add_auto_search_term(s, field::kNarrator);
  EXPECT_EQ(s.config.auto_search_hits, (std::vector<long long>{5, 2, 0}));
  EXPECT_EQ(bare.speech.heard, (std::vector<Heard>{{true, {}}})) << "one beep, for the duplicate";
}

TEST(AutoSearchList, AnAutoSaveLeavesTheSettingsCursorOnTheAutoSearchSection) {
  TempDir dir;
  write_file(dir.file("qvl.cfg"), ConfigText{}.render());
  BareSession bare(dir.path());
  Session& s = bare.session;
  s.files.config_dir = dir.path();
  s.files.config_file_name = "qvl.cfg";
  s.config.options[option::kCheckDuplicates] = 1;
  s.config.options[option::kAutoSave] = 1;
  s.config.auto_search = {"Tolstoy, Leo"};
  s.config.auto_search_hits = {0};
  s.settings.section_cursor = 2;
  s.catalog.entry.field(field::kAuthor) = "Tolstoy, Leo.";
  add_auto_search_term(s, field::kAuthor);  // dropped as a duplicate, saved all the same
  EXPECT_EQ(s.settings.section_cursor, section::kAutoSearch);
  EXPECT_NE(read_file(dir.file("qvl.cfg")).find("[auto-search]\r\nTolstoy, Leo\r\n\r\n"), std::string::npos);
}

}  // namespace
}  // namespace qvl::testing
