// A Talking Book Topics issue of the digital talking book years, read headless: entries found by
// DB, DBC and TB numbers (with and without the space), bare author lines, the reading time on the
// number line, the repeated number line that closes each entry, prequels and sequels with F5, F6,
// p and s, the field search, and the append file with its "already written" mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "end_of_file_texts.h"
#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::kEndOfFile;
using qvl::testing::kProcessComplete;

namespace {

const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "digital";

// Options as 17 digits, option 1 first: rows 1 to 6 and the annotation spoken, prequels and
// sequels parsed, parsed display.
constexpr std::string_view kSpeakAll = "11111111110000000";

// The entries of digital.txt in order: row 1 to 4 of the parsed display.
struct Shown {
  std::string number, title, author, narrator;
};
const std::vector<Shown> kEntries = {
    {"DB 81234", "The Lantern Keeper's Daughter", "Wendell Faraday", "Lorna Petch"},
    {"DB81240", "A Ledger of Small Lies", "Imogen Castellane", "Felix Oduya"},
    {"DB81302", "The Lantern Keeper's Return", "Wendell Faraday", "Lorna Petch"},
    {"DB 8123", "Small Hours", "Ada Quill", "Ned Reader"},
    {"DBC 4410", "Coughs and Cures: A Country Doctor Fights TB in the Hill Towns", "Oren Blackwood",
     "Celia Dunmore"},
    // A second line that is no name: no author, and that line is taken as the narrator, as in
    // an entry of the cassette years without a "by" line.
    {"TB 3017", "Gull Rock", "", "An older recording, now on cartridge"},
    // An RC entry reads as it always did: a name without "by" is no author.
    {"RC 40101", "A Cassette Kept On", "", "Harriet Whitcombe"},
};

std::string keys_times(std::string_view keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// Keys that choose `category` on a freshly opened search menu, type `term` and leave the menu.
std::string set_term(int category, const std::string& term) {
  return "<F3>" + keys_times("<Down>", category - 1) + "<Enter>" + term + "<Enter><Esc>";
}

class DigitalCatalogue : public qvl::testing::SessionFixture {
 protected:
  void SetUp() override {
    copy_catalogue(kFixtures / "digital.txt");
    copy_config(kFixtures / "qvl.cfg");
    set_options(kSpeakAll);
  }
  std::string written() const { return read("out.txt"); }
};

TEST_F(DigitalCatalogue, EveryEntryIsFoundWithItsFields) {
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    const auto r = run(keys_times("<Enter>", static_cast<int>(i)));
    const Shown& e = kEntries[i];
    SCOPED_TRACE("entry " + std::to_string(i + 1) + "\n" + r.dump());
    EXPECT_EQ(r.row(1), e.number);
    EXPECT_EQ(r.row(2), e.title);
    EXPECT_EQ(r.row(3), e.author);
    EXPECT_EQ(r.row(4), e.narrator);
  }
  // Neither the front matter, which holds a telephone number, nor the paragraph that repeats a
  // number on its own is an entry: after the seventh entry the catalogue ends.
  EXPECT_EQ(run(keys_times("<Enter>", 7)).row(24), kEndOfFile);
}

TEST_F(DigitalCatalogue, TheRepeatedNumberLineIsNeitherShownNorSpoken) {
  const auto r = run("");
  EXPECT_EQ(r.row(9), "On a storm-bound island a young woman keeps the light.");
  EXPECT_EQ(r.row(10), "Prequel to The Lantern Keeper's Return (DB81302). 2013.");
  EXPECT_EQ(r.row(11), "");
  for (const std::string& text : r.spoken()) {
    EXPECT_EQ(text.find("DB81234"), std::string::npos) << text;
  }
  // The raw display keeps every line of the paragraph.
  set_options("00000000000000000");
  EXPECT_EQ(run("").row(7), "DB81234 The Lantern Keeper's Daughter");
}

TEST_F(DigitalCatalogue, AReadingTimeOnTheNumberLineLeavesTheNextLineToTheAnnotation) {
  const auto r = run("<Enter>");
  EXPECT_EQ(r.row(1), "DB81240");
  EXPECT_EQ(r.row(9), "An accountant notices that the books balance too well.");
  EXPECT_EQ(r.row(10), "");
}

// An RC entry of an issue of the digital years is closed by its repeated number as the others are.
TEST_F(DigitalCatalogue, AnRcEntrysRepeatedLineIsLeftOutOfTheAnnotationToo) {
  const auto r = run(keys_times("<Enter>", 6));
  EXPECT_EQ(r.row(1), "RC 40101");
  EXPECT_EQ(r.row(9), "2 cassettes");
  EXPECT_EQ(r.row(10), "Still lent on cassette.");
  EXPECT_EQ(r.row(11), "");
}

TEST_F(DigitalCatalogue, PrequelAndSequelNumbersAreParsedAndToggled) {
  auto r = run("");
  EXPECT_EQ(r.row(5), "DB81302");
  EXPECT_EQ(r.row(6), "");
  r = run("<Enter><Enter>");
  EXPECT_EQ(r.row(5), "");
  EXPECT_EQ(r.row(6), "DB 81234");
  EXPECT_EQ(run("<Enter><Enter>s").row(6), "") << "s empties the sequel";
  EXPECT_EQ(run("<Enter><Enter>ss").row(6), "DB 81234") << "a second s puts it back";
  EXPECT_EQ(run("p").row(5), "") << "p empties the prequel";
  EXPECT_EQ(run("pp").row(5), "DB81302");
}

// The reference and the entry it names are printed with and without the space: F5 and F6 find
// the entry all the same, from either side of the current entry.
TEST_F(DigitalCatalogue, F5AndF6FindTheNumberWithOrWithoutItsSpace) {
  auto r = run("<F5>");
  EXPECT_EQ(r.row(1), "DB81302") << r.dump();
  EXPECT_EQ(r.row(2), "The Lantern Keeper's Return");
  r = run("<Enter><Enter><F6>");
  EXPECT_EQ(r.row(1), "DB 81234") << r.dump();
  EXPECT_EQ(r.row(2), "The Lantern Keeper's Daughter");
  // A number typed with F7 is looked for the same way; a longer number is no match.
  EXPECT_EQ(run("<F7>dbc4410<Enter><F5>").row(2), kEntries[4].title);
  EXPECT_EQ(run("<F7>db 812<Enter><F5>").row(24), kProcessComplete);
}

// With prompts and confirmations spoken, a search that found its number printed the other way is
// no stopped search.
TEST_F(DigitalCatalogue, AFoundNumberPrintedTheOtherWayIsNotHeardAsAStoppedSearch) {
  set_options("111111111100000001");
  const auto r = run("<Enter><Enter><F6>");
  ASSERT_EQ(r.row(1), "DB 81234") << r.dump();
  const std::vector<std::string> heard = r.spoken();
  EXPECT_EQ(std::find(heard.begin(), heard.end(), "search stopped"), heard.end()) << r.dump();
}

TEST_F(DigitalCatalogue, FieldSearchFindsNumbersAndBareAuthors) {
  struct Case {
    int category;
    std::string term;
    std::string found_title;
  };
  const std::vector<Case> cases = {
      {1, "db81240", kEntries[1].title},   {1, "DB 81240", kEntries[1].title},  // printed without the space
      {1, "dbc4410", kEntries[4].title},                                        // printed with it
      {1, "dbc 4410", kEntries[4].title},  {1, "81302", kEntries[2].title},
      {1, "tb 3017", kEntries[5].title},   {3, "castellane", kEntries[1].title},
      {3, "blackwood", kEntries[4].title}, {5, "cave that fills", kEntries[5].title},
  };
  for (const Case& c : cases) {
    const auto r = run(set_term(c.category, c.term) + "<F4>");
    EXPECT_EQ(r.row(2), c.found_title) << c.term << "\n" << r.dump();
  }
  // The repeated number line is no part of the annotation that the search reads.
  EXPECT_EQ(run(set_term(5, "db81302 the") + "<F4>").row(24), kProcessComplete);
}

TEST_F(DigitalCatalogue, AppendWritesTheFieldsAndMarksOnlyThatNumber) {
  auto r = run("w");
  EXPECT_EQ(written(),
            "\r\nDB 81234\r\nThe Lantern Keeper's Daughter\r\nAUTHOR: Wendell Faraday\r\n"
            "NARRATOR: Lorna Petch\r\n10 hours, 4 minutes TBT March-April 2014\r\n"
            "PREQUEL: DB81302\r\nSEQUEL: \r\n");
  fs::remove(dir_.file("out.txt"));
  r = run("<Enter>w");
  EXPECT_EQ(written(),
            "\r\nDB81240\r\nA Ledger of Small Lies\r\nAUTHOR: Imogen Castellane\r\n"
            "NARRATOR: Felix Oduya\r\n7 hours, 12 minutes TBT March-April 2014\r\n"
            "PREQUEL: \r\nSEQUEL: \r\n");
  // DB 8123 is the start of the DB 81234 written before it, but not the same book.
  r = run("w<Enter><Enter><Enter>");
  EXPECT_EQ(r.row(1), "DB 8123");
  r = run("w<Enter><Enter><Enter>r");
  EXPECT_EQ(r.row(1), "*DB 81234");
  EXPECT_EQ(r.row(2), "*The Lantern Keeper's Daughter");
}

}  // namespace

// A page of the web edition saved as text by a browser: the site's own lines above the issue
// title, an "In Brief" item and a paragraph that only mention book numbers, then books in the
// shapes of the web edition, closed by their numbers repeated (one wrapped over two lines) and a
// download link.
class SavedPage : public qvl::testing::SessionFixture {
 protected:
  void SetUp() override {
    write_catalogue(qvl::testing::read_file(kFixtures / "saved-page.txt"), "page.txt");
    write_config("");
  }
  void write_config(const std::string& auto_search_terms) {
    SessionFixture::write_config(
        "[config] 11111111110000000\r\n\r\n[subtitles]\r\n\r\n[headings]\r\nBooks for Adults\r\n"
        "b\r\nc\r\nd\r\ne\r\nMystery\r\n\r\n[auto-search]\r\n" +
        auto_search_terms + "\r\n[append] MARK NUMBER TITLE\r\n[export] NUMBER\r\n[auto-stat] \r\n");
  }
};

// The first entry is the first book: entry numbers, "Books Parsed", jumps and MARK count books
// only, and the lines above the title are counted as lines seen.
TEST_F(SavedPage, OpensOnTheFirstBookAndCountsBooksOnly) {
  auto r = run("");
  EXPECT_EQ(r.row(1), "DB139182") << r.dump();
  EXPECT_EQ(r.row(2), "The Lantern Keeper's Daughter");
  EXPECT_EQ(r.row(3), "Wendell Faraday");
  EXPECT_EQ(r.row(4), "Lorna Petch");
  EXPECT_NE(r.row(25).find("Talking Book Topics"), std::string::npos) << r.row(25);
  r = run("/");
  EXPECT_EQ(r.row(1), "Talking Book Topics");
  EXPECT_EQ(r.row(2), "January-February 2024");
  EXPECT_EQ(r.row(20), "LINES SEEN: 34") << r.dump();  // through the first book's blank line
  EXPECT_EQ(r.row(23), "Books Parsed: 1");
  r = run("j3<Enter>");
  EXPECT_EQ(r.row(1), "DB139195") << r.dump();
  EXPECT_EQ(r.row(2), "The Bells of Ashby Cross");
  EXPECT_EQ(run("j4<Enter>").row(24), kProcessComplete);
  EXPECT_EQ(run("<Enter><Enter><Enter>").row(24), kEndOfFile);
  run("w");
  EXPECT_EQ(read("out.txt"), "MARK: 1\r\nDB139182\r\nThe Lantern Keeper's Daughter\r\n");
}

// The lines that close the second book, its number repeated over two lines and a download link,
// are no part of the annotation shown, spoken, searched with option 8 or auto-searched.
TEST_F(SavedPage, ClosingLinesAreNeitherShownNorSpokenNorSearched) {
  auto r = run("<Enter>");
  ASSERT_EQ(r.row(1), "DB139190") << r.dump();
  EXPECT_EQ(r.row(2), "Coughs and Cures: A Country Doctor Fights TB in the Hill Towns");
  EXPECT_EQ(r.row(4), "Celia Dunmore");
  EXPECT_EQ(r.row(9), "A doctor rides the hill roads with two saddlebags. From publisher.");
  EXPECT_EQ(r.row(10), "");
  for (const std::string& text : r.spoken()) {
    EXPECT_EQ(text.find("Download"), std::string::npos) << text;
    EXPECT_EQ(text.find("DB139190 "), std::string::npos) << text;
    EXPECT_NE(text, "Towns");
  }
  // Option 8 is on: the annotation category searches the annotation alone.
  EXPECT_EQ(run(set_term(5, "saddlebags") + "<F4>").row(1), "DB139190");
  EXPECT_EQ(run(set_term(5, "from bard") + "<F4>").row(24), kProcessComplete);
  EXPECT_EQ(run(set_term(5, "db139190") + "<F4>").row(24), kProcessComplete);
  // The auto-search reads the entry's own lines, not those that close it.
  write_config("from BARD\r\n");
  EXPECT_EQ(run("a").row(24), kProcessComplete);
  write_config("saddlebags\r\n");
  EXPECT_EQ(run("a").row(1), "DB139190");
}
