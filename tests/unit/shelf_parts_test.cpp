// The shelf's own pieces: the issue's date read from its header, the UTF-8 probe of the opening
// path, the look through an issue's bytes ahead of the search, and the term made over into code
// page 437.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/term_candidates.h"
#include "harness/memory_file.h"
#include "harness/temp_dir.h"
#include "platform/posix_filesystem.h"
#include "shelf/issue_date.h"
#include "shelf/issue_source.h"
#include "shelf/scan_ahead.h"
#include "shelf/shelf_list.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace qvl {
namespace {

using testing::MemoryFile;

TEST(IssueDate, IsReadAsTheHeaderPrintsIt) {
  struct Case {
    std::string_view text;
    int year;
    int month;
    std::string_view printed;  // empty: no date
  };
  const std::vector<Case> cases = {
      {"March-April 2014", 2014, 3, "March-April 2014"},
      {"Talking Book Topics, May-June 1998", 1998, 5, "May-June 1998"},
      {"January/February 2020", 2020, 1, "January/February 2020"},
      {"Nov. and Dec. 2023, large print", 2023, 11, "Nov. and Dec. 2023"},
      {"SEPT - OCT 2019", 2019, 9, "SEPT - OCT 2019"},
      {"Jul & Aug 2001", 2001, 7, "Jul & Aug 2001"},
      {"January\u2013February 2026", 2026, 1, "January\u2013February 2026"},  // an en dash
      {"Home > Talking Book Topics > May \u2014 June 2025", 2025, 5, "May \u2014 June 2025"},
      {"Winter 2013", 2013, 1, "Winter 2013"},
      {"fall, 2012", 2012, 10, "fall, 2012"},
      {"CASSETTE BOOKS 1998", 1998, 0, "1998"},
      {"1998 supplement for March 1999", 1999, 3, "March 1999"},  // a month before a year wins
      {"You may order 20 books by March", 0, 0, ""},              // no year after the month
      {"Mayhem 2014", 2014, 0, "2014"},                           // no month inside a word
      {"Volume 80, Number 2", 0, 0, ""},
      {"Issue 41, over 1500 books", 0, 0, ""},  // no year before 1900
      {"ISBN 97820141234", 0, 0, ""},           // four digits inside a number are no year
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<IssueDate> date = date_in(c.text);
    ASSERT_EQ(date.has_value(), !c.printed.empty()) << c.text;
    if (!date) continue;
    EXPECT_EQ(date->year, c.year) << c.text;
    EXPECT_EQ(date->month, c.month) << c.text;
    EXPECT_EQ(date->printed, c.printed) << c.text;
  }
}

TEST(IssueDate, TheFirstHeaderLineThatNamesAMonthWinsOverAYearAlone) {
  EXPECT_EQ(issue_date("CASSETTE BOOKS 1998", "Spring 1998", "")->month, 4);
  EXPECT_EQ(issue_date("CASSETTE BOOKS 1998", "Recorded books", "")->printed, "1998");
  EXPECT_EQ(issue_date("Talking Book Topics", "March-April 2014", "May 2015")->printed, "March-April 2014");
  EXPECT_FALSE(issue_date("Talking Book Topics", "", "Issue 41").has_value());
  // Newest first: by year, then month; a year alone before its months.
  EXPECT_TRUE(date_in("May 2014")->newer_than(*date_in("March 2014")));
  EXPECT_TRUE(date_in("January 2015")->newer_than(*date_in("December 2014")));
  EXPECT_TRUE(date_in("January 1998")->newer_than(*date_in("1998")));
  EXPECT_FALSE(date_in("1998")->newer_than(*date_in("1998")));
}

// The probe gives start-up's old answer (the first MiB is valid, multi-byte UTF-8, a character
// cut by the MiB's end left out), whatever the pieces the bytes come in.
TEST(Utf8Probe, AnswersAlikeForEveryCutOfTheBytes) {
  const std::string mib(Utf8Probe::kBytes - 1, 'a');
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"plain ASCII", false},
      {"M\xC3\xBCller", true},
      {"M\x81ller", false},  // code page 437
      {"M\xC3", false},      // a file that ends inside a character
      {"\xC3\xBC and \xE2\x82", false},
      {"\xC0\xAF", false},                         // an overlong form
      {"\xED\xA0\x80", false},                     // a surrogate
      {mib + "\xE2\x82\xAC" + "\xC3\xBC", false},  // cut by the MiB: left out; nothing else multi-byte
      {"\xC3\xBC" + mib.substr(2) + "\xE2\x82\xAC", true},  // the same cut after a whole character
      {"\xC3\xBC" + mib + "\xFF", true},                    // what lies past the MiB is not looked at
  };
  for (const Case& c : cases) {
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{1} << 16, c.bytes.size()}) {
      if (piece == 1 && c.bytes.size() > 4096) continue;
      Utf8Probe probe;
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        if (!probe.add(std::string_view(c.bytes).substr(at, piece))) break;
      }
      EXPECT_EQ(probe.utf8(), c.utf8) << c.bytes.substr(0, 20) << " in pieces of " << piece;
    }
    MemoryFile file(c.bytes);
    EXPECT_EQ(reads_as_utf8(file), c.utf8) << c.bytes.substr(0, 20);
    char first = 0;
    std::error_code error;
    EXPECT_EQ(file.read(&first, 1, error), c.bytes.empty() ? 0u : 1u) << "rewound";
    EXPECT_EQ(first, c.bytes[0]);
  }
}

TEST(Utf8ToCp437, MakesOverWhatCodePage437Shows) {
  EXPECT_EQ(text::utf8_to_cp437("M\xC3\xBCller"), "M\x81ller");
  EXPECT_EQ(text::utf8_to_cp437("Zo\xC3\xAB \xC3\x89mile"), "Zo\x89 \x90mile");
  EXPECT_EQ(text::utf8_to_cp437("plain"), "plain");
  EXPECT_EQ(text::utf8_to_cp437("\xE2\x82\xAC 5"), "\xE2\x82\xAC 5");  // the euro has no byte: kept
  EXPECT_EQ(text::utf8_to_cp437("\x81 lone"), "\x81 lone");            // no UTF-8: kept
  EXPECT_EQ(text::cp437_to_utf8(text::utf8_to_cp437("\xC3\xA4\xC3\xB6\xC3\xA5\xC3\xB1")),
            "\xC3\xA4\xC3\xB6\xC3\xA5\xC3\xB1");
}

// The look ahead never passes over an issue where the search's skim would find a candidate: a
// place in any line, however the pieces it reads fall.
TEST(ScanAhead, AnIssueIsPassedOverOnlyWhenNoLineHoldsACandidate) {
  const TermCandidates lantern("lantern");
  const std::vector<const CandidateFinder*> finders{&lantern};
  const std::string filler = "A line of a catalogue that holds nothing looked for.\r\n";
  std::string long_text;
  while (long_text.size() < (std::size_t{600} << 10)) long_text += filler;
  struct Case {
    std::string name;
    std::string bytes;
    bool may_hold;
  };
  const std::size_t piece = std::size_t{256} << 10;
  std::string across = long_text.substr(0, piece - 3) + "LANTERN\r\n" + long_text;  // over a piece's end
  const std::vector<Case> cases = {
      {"nowhere", long_text, false},
      {"in the first line", "The Lantern Ships RC 1\r\n" + long_text, true},
      {"in the last line", long_text + "the lanterns\r\n", true},
      {"in a last line without its end", long_text + "lantern", true},
      {"across the end of a piece", across, true},
      {"split by a line end", long_text + "lan\r\ntern\r\n", false},
      {"in a line longer than a piece", std::string(piece + 10, 'x') + "\r\n" + long_text, true},
      {"an empty file", "", false},
  };
  for (const Case& c : cases) {
    for (const std::size_t max_read : {std::size_t{4096}, std::size_t{1} << 20}) {
      MemoryFile file(c.bytes);
      file.max_read(max_read);
      EXPECT_EQ(may_hold_candidate(file, finders), c.may_hold) << c.name << ", reads of " << max_read;
    }
  }
  // A read that fails cannot tell: the issue is searched.
  MemoryFile failing(long_text);
  failing.fail_at(1000);
  EXPECT_TRUE(may_hold_candidate(failing, finders));
}

// Listing, with an opener that hands out the files a test chooses: the order, the rows, and
// what becomes of files that end early, fail to be read or are no catalogue.
TEST(ShelfList, ListsNewestFirstAndTellsWhatCannotBeRead) {
  testing::TempDir dir;
  const auto issue = [](std::string_view months, std::string_view title) {
    return "Talking Book Topics, " + std::string(months) + "\r\n\r\nTalking Book Topics\r\n" +
           std::string(months) + "\r\nVolume 1\r\n\r\n" + std::string(title) + " RC 1\r\nby A\r\n\r\n";
  };
  const std::vector<std::pair<std::string, std::string>> files = {
      {"b-older.txt", issue("May-June 2013", "Old")},
      {"a-newer.txt", issue("March 2014", "New")},
      {"undated2.txt", "CASSETTE BOOKS\r\n\r\nx\r\ny\r\n\r\nz\r\nw\r\n"},
      {"undated10.txt", "CASSETTE BOOKS\r\n\r\nx\r\ny\r\n\r\nz\r\nw\r\n"},
      {"notes.txt", "Just notes\r\n"},
      {"short.txt", "Talking Book Topics, May 2014\r\n\r\n"},  // ends inside its header
      {"failing.txt", issue("July 2015", "Failing")},
      {".hidden.txt", issue("July 2016", "Hidden")},
  };
  for (const auto& [name, text] : files) testing::write_file(dir.file(name), text);
  std::filesystem::create_directory(dir.file("sub"));
  PosixFileSystem fs(dir.path());
  const IssueOpener open = [&fs, &files](const std::string& path, IssueReading) {
    IssueSource source;
    std::error_code error;
    if (path.ends_with("failing.txt")) {
      auto failing = std::make_unique<MemoryFile>(files[6].second);
      failing->fail_at(30);
      source.file = std::move(failing);
      return source;
    }
    source.file = fs.open_read(path, error);
    return source;
  };
  std::string problem;
  const std::optional<Shelf> shelf = read_shelf(fs, dir.path(), open, problem);
  ASSERT_TRUE(shelf.has_value()) << problem;
  std::vector<std::string> rows;
  for (int row = 0; row < shelf->row_count(); ++row) rows.push_back(shelf->row(row));
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "Talking Book Topics, March 2014",
                      "Talking Book Topics, May-June 2013",
                      "CASSETTE BOOKS (undated2.txt)",
                      "CASSETTE BOOKS (undated10.txt)",
                      "failing.txt can't be read: a read of it failed",
                      "2 files here are not catalogues",
                  }));
  EXPECT_EQ(shelf->catalogue_count(), 4);
  EXPECT_EQ(shelf->passed_over, (std::vector<std::string>{"notes.txt", "short.txt"}));
  EXPECT_EQ(shelf->issues[0].path, dir.path() + "a-newer.txt");
  // A folder that cannot be listed is no shelf.
  EXPECT_FALSE(read_shelf(fs, dir.file("missing"), open, problem).has_value());
}

}  // namespace
}  // namespace qvl
