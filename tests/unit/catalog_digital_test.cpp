// Book numbers of the digital talking book years: what counts as one, how a paragraph that holds
// one splits into fields, how references name them, and that catalogues of the cassette years
// decide every paragraph as the record marker alone did.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/book_number.h"
#include "catalog/catalog.h"
#include "catalog_support.h"
#include "harness/temp_dir.h"
#include "synthetic_catalog.h"
#include "text/cp437.h"

namespace qvl {
namespace {

template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

using testing::config_with;
using Lines = std::vector<std::string>;

TEST(BookNumber, WhatCountsAsOne) {
  struct Case {
    std::string text;
    std::string first_number;  // empty: none
  };
  const std::vector<Case> cases{
      {"Title DB 81234", "DB 81234"},
      {"Title DB81234", "DB81234"},
      {"DB 81234", "DB 81234"},             // at the start of the text
      {"Title DBC 1203 more", "DBC 1203"},  // the longer kind wins
      {"Title TBC 77", "TBC 77"},
      {"Title TB 4410, 3 hours", "TB 4410"},  // punctuation ends the digits
      {"Title BR 16001.", "BR 16001"},
      {"Title RC12345", "RC12345"},
      {"Fights TB in the Hill Towns DB 5", "DB 5"},  // a kind without digits is a word
      {"Title db 81234", ""},                        // capitals only
      {"Title DBX 12", ""},
      {"Title ADB 12", ""},      // not standing as a word
      {"Title (DB 81234)", ""},  // a reference, not a number
      {"Title DB  81234", ""},   // one space at most
      {"Title DB 12a", ""},      // the digits must end the word
      {"Title DB 12"
       "\x81",
       "DB 12"},  // a code page 437 letter is no ASCII letter
      {"Title DB", ""},
      {"MDB 1 and TB 2", "TB 2"},
  };
  for (const Case& c : cases) {
    const BookNumberPlace place = find_book_number(c.text);
    const std::string found = place.at == std::string_view::npos ? "" : c.text.substr(place.at, place.length);
    EXPECT_EQ(found, c.first_number) << c.text;
  }
}

TEST(BookNumber, KeysCompareWithOrWithoutTheSpace) {
  struct Case {
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases{
      {"DB 81234", "db81234", true},    {"DBC 12", "dbc12", true},
      {"RC 12345", "rc 12345", true},   {"RC 12345 large print", "RC 12345", false},
      {"DB 81234", "DB 8123", false},   {"DB  81234", "DB81234", false},
      {"DB 81234", "DBC 81234", false}, {"BR 2345", "br2345", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(book_number_key(c.a) == book_number_key(c.b), c.same) << c.a << " / " << c.b;
  }
  EXPECT_EQ(spaced_book_number("DB81234"), "db 81234");
  EXPECT_EQ(spaced_book_number("dbc12"), "dbc 12");
  EXPECT_EQ(spaced_book_number("rc 12345 x"), "rc 12345 x");
  EXPECT_EQ(spaced_book_number("dbx12"), "dbx12");
}

// What may follow an entry's number on its line, and the lines that tell an issue of the digital
// years from one of the cassette years.
TEST(BookNumber, OnlyAReadingTimeOrNothingFollowsAnEntrysNumber) {
  struct Case {
    std::string after;
    std::optional<std::string> reading_time;  // nothing: prose
  };
  const std::vector<Case> cases{
      {"", ""},
      {"  ", ""},
      {" 8 hours 39 minutes", "8 hours 39 minutes"},
      {", 10 hours, 4 minutes", "10 hours, 4 minutes"},
      {" - 45 minutes.", "45 minutes."},
      {" \xE2\x80\x93 1 hour", "1 hour"},  // an en dash in UTF-8
      {" 3 hrs", "3 hrs"},
      {" 2 Hours", "2 Hours"},
      {" today", std::nullopt},
      {".", std::nullopt},
      {", where DB is the", std::nullopt},
      {" 12 volumes", std::nullopt},
      {" hours", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::string_view> found = reading_time_after(c.after);
    EXPECT_EQ(found.has_value(), c.reading_time.has_value()) << "[" << c.after << "]";
    if (found && c.reading_time) {
      EXPECT_EQ(*found, *c.reading_time) << "[" << c.after << "]";
    }
  }
  for (const std::string line : {"The Lantern DB 81234", "The Lantern DBC4410 8 hours", "DB 5"}) {
    EXPECT_TRUE(holds_digital_number_line(line)) << line;
  }
  for (const std::string line : {"Order DB 5 today", "Also in braille as BR 1234.", "Old TB 3017",
                                 "A Title RC 12345", "(DB 139201)", "DB139182 The Lantern"}) {
    EXPECT_FALSE(holds_digital_number_line(line)) << line;
  }
}

// A topic catalogue of the digital years, as the catalogue start leaves it.
CatalogState topic_state() {
  CatalogState catalog;
  catalog.uses_topic_headings = true;
  catalog.entry_rules = EntryRules::DigitalNumbers;
  catalog.issue_header = {"", "Talking Book Topics", "March-April 2014", "Vol 80"};
  return catalog;
}

void set_paragraph(Entry& entry, const Lines& lines) {
  entry.line_count = static_cast<int>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) entry.lines[i + 1] = lines[i];
}

// Paragraphs of an issue of the digital years that are no entries: numbers its prose mentions
// (the front matter that explains the numbers, a news item), the repeated number line on its own.
TEST(DigitalEntries, ParagraphsThatAreNoEntries) {
  const std::vector<Lines> cases{
      {"DB81234 The Lantern Keeper's", "Daughter"},  // a repeated number line of its own
      {"DB 81234", "The Lantern Keeper's Daughter"},
      {"RC 40101 A Cassette Kept On", "x"},
      {"Call 1-888-555-0134", "to order books", "in DB format"},
      {"One", "Two", "Three", "Four DB 81234"},  // the number only on line 4
      {"Title db 81234", "by A"},
      {"Book numbers in this issue are written DB/ RC 12345, where DB is a",
       "digital book and RC the same book on cassette."},
      // The same prose wrapped so that the number and its comma end the line.
      {"Every book has a number. Digital talking books are written DB/ RC 12345,",
       "and the letters DB stand for digital book."},
      {"Ask for it by its number, DB 139182:", "the Lantern Keeper's Daughter."},
      {"In Brief", "The winner of this year's prize (DB 139201) is", "now on BARD."},
      {"Order DB 5 today", "by phone or by mail."},
      {"News", "The Lantern Keeper's Daughter is now DB 139182.", "Ask for it."},
      {"Also available", "in braille as BR 1234.", "Ask your library."},
  };
  for (const Lines& lines : cases) {
    CatalogState catalog = topic_state();
    set_paragraph(catalog.entry, lines);
    extract_fields(catalog, config_with({}));
    EXPECT_EQ(catalog.entry_parsed, 0) << lines[0];
  }
}

// Its record marker alone, whatever numbers the issue holds.
TEST(DigitalEntries, BrailleBookReviewKeepsItsMarkerAlone) {
  CatalogState catalog = testing::begun_catalog(
      "Braille Book Review, x\nL1\nL2\nL3\nL4\n\nTitle DB 81234\nby A\n\nTitle BR 2345\nby A\n\n"
      "Title  BR 2346\nby A\n\n");
  EXPECT_EQ(catalog.entry_rules, EntryRules::RecordMarker);
  parse_next_entry(catalog, config_with({}));
  EXPECT_EQ(catalog.entry.field(field::kNumber), "BR 2346");
  EXPECT_EQ(catalog.entry_number, 1);
}

// A Braille Book Review read from the library's web page or PDF has lost the marker's two spaces
// (the page folds white space): an issue whose opening megabyte holds no marker at all but lines
// ended by a BR number reads its entries by their numbers, as the digital years' issues do.
TEST(DigitalEntries, ABrailleBookReviewWithoutItsMarkerReadsItsNumbers) {
  const std::string header =
      "Braille Book Review, March-April 2024\nx\nBraille Book Review\nMarch-April 2024\nVol 93\n\n";
  CatalogState catalog = testing::begun_catalog(
      header +
      "Ordering: ask for each book by its BR number, as BR 1234.\n\n"
      "The Lantern Keeper BR 23456\nby Wendell Faraday\n2 volumes\nAn island light.\n\n"
      "Glass Harbor BR23460\nHarriet Whitcombe\n3 volumes\nA town of glassblowers.\n\n");
  EXPECT_EQ(catalog.entry_rules, EntryRules::DigitalNumbers);
  const Config config = config_with({});
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.entry_number, 1);
  EXPECT_EQ(catalog.entry.field(field::kNumber), "BR 23456");
  EXPECT_EQ(catalog.entry.field(field::kTitle), "The Lantern Keeper");
  EXPECT_EQ(catalog.entry.field(field::kAuthor), "Wendell Faraday");
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.entry_number, 2);
  EXPECT_EQ(catalog.entry.field(field::kNumber), "BR23460");
  EXPECT_EQ(catalog.entry.field(field::kAuthor), "Harriet Whitcombe");
}

// The paragraph's lines as the search step sees them, to ask is_entry.
ParagraphLines as_paragraph(const Entry& entry) {
  ParagraphLines paragraph;
  paragraph.start();
  paragraph.line_count = entry.line_count;
  for (int i = 1; i <= entry.line_count; ++i) {
    paragraph.lines[static_cast<std::size_t>(i)] = entry.lines[static_cast<std::size_t>(i)];
  }
  return paragraph;
}

// The search step counts an entry it passes over by is_entry: it must decide as extraction does.
TEST(DigitalEntries, IsEntryDecidesAsExtractionDoes) {
  const std::vector<Lines> cases{
      {"Title DB 81234", "by A"}, {"Title DB", "81234 x"},   {"DB81234 Title", "x"},
      {"A", "B", "C DBC 12"},     {"A", "B", "C", "D DB 1"}, {"Title RC 1", "x"},
      {"Title", "RC 12"},         {"T TB 1a", "x"},          {"x", "DB1 T"},
  };
  for (const EntryRules rules : {EntryRules::RecordMarker, EntryRules::DigitalNumbers}) {
    for (const std::string marker : {" RC ", "  BR"}) {
      for (const Lines& lines : cases) {
        CatalogState catalog = topic_state();
        catalog.entry_rules = rules;
        catalog.record_marker = marker;
        set_paragraph(catalog.entry, lines);
        const ParagraphLines paragraph = as_paragraph(catalog.entry);
        std::string joined;
        const bool decided = is_entry(paragraph, catalog, joined);
        extract_fields(catalog, config_with({}));
        EXPECT_EQ(decided, catalog.entry_parsed == 1)
            << static_cast<int>(rules) << " " << marker << " / " << lines[0];
      }
    }
  }
}

struct ReferenceCase {
  const char* name;
  Lines annotation;
  std::string prequel, sequel;
};

class DigitalReferenceCases : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(DigitalReferenceCases, AreTakenFromTheAnnotation) {
  const ReferenceCase& c = GetParam();
  CatalogState catalog = topic_state();
  Lines lines{"Title DB 1", "by A", "Read by B", "1 hour"};
  lines.insert(lines.end(), c.annotation.begin(), c.annotation.end());
  set_paragraph(catalog.entry, lines);
  extract_fields(catalog, config_with({}, {}, true));
  ASSERT_EQ(catalog.entry_parsed, 1);
  EXPECT_EQ(catalog.entry.field(field::kPrequel), c.prequel);
  EXPECT_EQ(catalog.entry.field(field::kSequel), c.sequel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DigitalReferenceCases,
    ::testing::Values(
        ReferenceCase{"Sequel", {"Sequel to The Lantern Keeper's Daughter (DB 81234)."}, "", "DB 81234"},
        ReferenceCase{"WithoutTheSpace", {"Prequel to X (DB81302)."}, "DB81302", ""},
        ReferenceCase{
            "OtherKinds", {"Prequel to X (DBC 4410) and sequel to Y (tb 3017)."}, "DBC 4410", "TB 3017"},
        ReferenceCase{"RcWithoutTheSpace", {"Sequel to X (RC12345)."}, "", "RC12345"},
        ReferenceCase{"BrailleIsStillNoReference", {"Sequel to X (BR 12345)."}, "", ""},
        ReferenceCase{
            "AKindWithoutDigitsIsNoReference", {"Sequel to X (DB edition) and (DB 7)."}, "", "DB 7"},
        // The repeated number line is no part of the annotation the references come from.
        ReferenceCase{"NotFromTheRepeatedLine", {"A story.", "DB1 Title (DB 9)"}, "", ""}),
    testing::CaseName());

// An entry as the catalogues of the cassette years are read, step by step from the rules and
// nothing else: the record marker within lines 1 to 3 joined after one space each; the number
// and title around it; "by " and the narrator prefixes; the annotation after the line behind the
// narrator; with option 8, prequel and sequel from the first "(rc " after their words.
struct PlainReading {
  bool entry = false;
  std::string number, title, author, narrator, prequel, sequel;
  int annotation_start = 0, annotation_end = 0;
  friend bool operator==(const PlainReading&, const PlainReading&) = default;
};

void PrintTo(const PlainReading& r, std::ostream* out) {
  *out << (r.entry ? "entry" : "no entry") << " [" << r.number << "] [" << r.title << "] [" << r.author
       << "] [" << r.narrator << "] annotation " << r.annotation_start << ".." << r.annotation_end
       << " prequel [" << r.prequel << "] sequel [" << r.sequel << "]";
}

std::string plain_reference(const std::string& text, std::string_view words) {
  const std::size_t at = text.find(words);
  if (at == std::string::npos) return {};
  const std::size_t opening = text.find("(rc ", at);
  if (opening == std::string::npos) return {};
  const std::size_t closing = text.find(')', opening);
  if (closing == std::string::npos) return {};
  return text::to_upper(text.substr(opening + 1, closing - opening - 1));
}

PlainReading plain_reading(const Lines& lines, const std::string& marker, bool parse_references) {
  const auto line = [&lines](int k) {
    return k <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(k - 1)] : std::string();
  };
  const auto without_leading_spaces = [](const std::string& t) {
    return t.substr(std::min(t.find_first_not_of(' '), t.size()));
  };
  PlainReading read;
  std::string text;
  int number_line = 0;
  std::size_t marker_at = std::string::npos;
  for (int k = 1; k <= 3 && number_line == 0; ++k) {
    text += ' ' + line(k);
    marker_at = text.find(marker);
    if (marker_at != std::string::npos) number_line = k;
  }
  if (number_line == 0) return read;
  read.entry = true;
  read.number = without_leading_spaces(text.substr(marker_at + 1));
  read.title = without_leading_spaces(text.substr(0, marker_at));
  int next = number_line + 1;
  if (line(next).starts_with("by ")) read.author = line(next++).substr(3);
  read.narrator = line(next++);
  for (const std::string prefix : {"narrated by ", "narrated ", "read by "}) {
    if (text::to_lower(read.narrator.substr(0, prefix.size())) == prefix) {
      read.narrator = read.narrator.substr(prefix.size());
    }
  }
  read.annotation_start = next + 1;  // after the line behind the narrator
  read.annotation_end = static_cast<int>(lines.size());
  if (parse_references) {
    std::string annotation;
    for (int k = read.annotation_start; k <= read.annotation_end; ++k)
      annotation += text::to_lower(line(k)) + ' ';
    read.prequel = plain_reference(annotation, "prequel to");
    read.sequel = plain_reference(annotation, "sequel to");
  }
  return read;
}

PlainReading as_read(const CatalogState& catalog) {
  PlainReading read;
  if (catalog.entry_parsed != 1) return read;
  const Entry& e = catalog.entry;
  read.entry = true;
  read.number = e.field(field::kNumber);
  read.title = e.field(field::kTitle);
  read.author = e.field(field::kAuthor);
  read.narrator = e.field(field::kNarrator);
  read.prequel = e.field(field::kPrequel);
  read.sequel = e.field(field::kSequel);
  read.annotation_start = e.annotation_start;
  read.annotation_end = e.annotation_end;
  return read;
}

// Paragraphs of the cassette years that mention numbers the digital years use, or that only look
// like entries: none may change what is an entry or how one splits.
const std::string kCassetteYearsBody =
    "Braille editions\r\nMost of the books listed here are also lent in braille.\r\n"
    "Also in braille as BR 1234.\r\nAsk for them by number.\r\n\r\n"
    "Glued Title RC12345\r\nby Someone Else\r\nRead by Nobody\r\n1 cassette\r\nNo marker here.\r\n\r\n"
    "Order DB 5 today\r\nfrom the new digital collection.\r\n\r\n"
    "A Real Entry RC 40101\r\nby Ann Author\r\nRead by Ned Reader\r\n2 cassettes\r\n"
    "Sequel to The First (rc12345). See also (rc 999).\r\nRC 40101 A Real Entry\r\n\r\n"
    "The Second Entry DB 81234 RC 40102\r\nHarriet Whitcombe\r\nRead by Ned Reader\r\n"
    "1 cassette\r\nPrequel to A Real Entry (RC 40101) and (DB 81234).\r\n\r\n"
    "Old Disc TB 3017\r\nby Mabel Ferrars\r\nRead by Patrick Hollis\r\n\r\n";

// Every paragraph of the catalogues of the cassette years (the fixtures, the samples, generated
// ones of every layout, and the paragraphs above in the topic and cassette layouts) reads as
// the plain reading does: an entry exactly when the record marker stands within its first three
// lines, split the same way, with and without option 8.
TEST(DigitalEntries, CataloguesOfTheCassetteYearsReadAsTheRecordMarkerAloneReadsThem) {
  const auto check = [](std::string bytes, Config config, const std::string& name) {
    for (const bool parse_references : {false, true}) {
      config.options[option::kParseReferences] = parse_references ? 1 : 0;
      CatalogState catalog = testing::begun_catalog(bytes);
      EXPECT_EQ(catalog.entry_rules, EntryRules::RecordMarker) << name;
      long long paragraphs = 0;
      try {
        for (;;) {
          catalog.entry_parsed = 0;
          collect_entry(catalog, config);
          const Entry& read = catalog.entry_parsed ? catalog.entry : catalog.paragraph;
          if (read.line_count < 2) continue;
          ++paragraphs;
          ASSERT_EQ(as_read(catalog),
                    plain_reading(testing::entry_lines(read), catalog.record_marker, parse_references))
              << name << ": " << read.lines[1];
        }
      } catch (const CatalogEnd&) {
      }
      EXPECT_GT(paragraphs, 0) << name;
    }
  };
  const Config topics =
      config_with({"Fiction", "Nonfiction", "Biography", "Poetry", "Reference", "Mysteries", "Westerns"});
  for (const char* name :
       {"topics_comma_lf.txt", "topics_comma_crlf.txt", "topics_plain.txt", "cassette.txt",
        "braille_review.txt", "long_paragraph.txt", "end_marks.txt", "ctrl_z_middle.txt"}) {
    check(testing::fixture_bytes(name), topics, name);
  }
  // The sample catalogues of the cassette years.
  for (const char* name : {"tbt-comma.txt", "tbt-plain.txt", "cassette.txt", "bbr.txt"}) {
    check(testing::fixture_bytes(std::string("../../../examples/") + name), topics, name);
  }
  check(testing::kTopicHeader + kCassetteYearsBody, topics, "topic layout, numbers in prose");
  check(testing::kCassetteHeader + kCassetteYearsBody, topics, "cassette layout, numbers in prose");
  testing::TempDir dir;
  for (const bench::Layout layout : {bench::Layout::TopicsComma, bench::Layout::TopicsPlain,
                                     bench::Layout::Cassette, bench::Layout::BrailleReview}) {
    const std::string path = dir.file("catalogue.txt");
    ASSERT_TRUE(bench::write_synthetic_catalog(path, layout, 0.5, 20, 11));
    check(testing::read_file(path), bench::synthetic_config(layout, 20),
          std::string(bench::layout_name(layout)));
  }
}

// The topic layouts and the cassette layout all know the digital numbers; each keeps its own
// issue suffix.
TEST(DigitalEntries, EveryLayoutWithTheRcMarkerReadsThem) {
  const std::string body =
      "Alpha DB 81234\r\nby Ann\r\nRead by Ned\r\n9 hours\r\nA.\r\nDB81234 Alpha\r\n\r\n"
      "Beta DBC4410\r\nBea Author\r\nRead by Ned\r\n2 hours\r\nB.\r\n\r\n";
  struct Case {
    std::string header;
    CatalogKind kind;
    std::string suffix;
  };
  const std::vector<Case> cases{
      {testing::kTopicHeader, CatalogKind::TopicsComma, " TBT March-April 2024"},
      {"Talking Book Topics\nx\nMarch-April\n2024\nx\nVol 1\n\n", CatalogKind::TopicsPlain,
       " TBT March-April 2024"},
      {testing::kCassetteHeader, CatalogKind::Cassette, " CASSETTE BOOKS"},
  };
  for (const Case& c : cases) {
    CatalogState catalog = testing::begun_catalog(c.header + body);
    ASSERT_EQ(catalog.kind, c.kind) << c.header;
    const Config config = config_with({});
    parse_next_entry(catalog, config);
    EXPECT_EQ(catalog.entry.field(field::kNumber), "DB 81234");
    EXPECT_EQ(catalog.entry.field(field::kCassette), "9 hours" + c.suffix);
    EXPECT_EQ(catalog.entry.annotation_end, 5);
    parse_next_entry(catalog, config);
    EXPECT_EQ(catalog.entry.field(field::kNumber), "DBC4410");
    EXPECT_EQ(catalog.entry.field(field::kAuthor), "Bea Author");
    EXPECT_EQ(catalog.entry_number, 2);
  }
}

// The sample issue in examples/: every entry has its fields, ends with its number repeated, and
// every prequel and sequel it names is an entry of the issue.
TEST(DigitalEntries, TheSampleIssueReadsWhole) {
  const Config config = config_with({"FICTION", "NONFICTION", "BOOKS FOR YOUNG READERS", "", "", "Mysteries",
                                     "Westerns", "Biography", "History", "Adventure"},
                                    {}, true);
  CatalogState catalog = testing::begun_catalog(testing::fixture_bytes("../../../examples/tbt-digital.txt"));
  EXPECT_EQ(catalog.issue_header[2], "March-April 2014");
  std::vector<std::string> numbers, references;
  try {
    for (;;) {
      parse_next_entry(catalog, config);
      const Entry& e = catalog.entry;
      SCOPED_TRACE(e.lines[1]);
      for (const int f : {field::kNumber, field::kTitle, field::kAuthor, field::kNarrator}) {
        EXPECT_FALSE(e.field(f).empty()) << "field " << f;
      }
      EXPECT_NE(e.field(field::kCassette).find("hour"), std::string::npos);
      EXPECT_EQ(e.annotation_end, e.line_count - 1) << "the repeated number line is left out";
      numbers.push_back(book_number_key(e.field(field::kNumber)));
      for (const int f : {field::kPrequel, field::kSequel}) {
        if (!e.field(f).empty()) references.push_back(book_number_key(e.field(f)));
      }
    }
  } catch (const CatalogEnd&) {
  }
  EXPECT_EQ(numbers.size(), 13u);
  EXPECT_EQ(references.size(), 4u);
  for (const std::string& reference : references) {
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), reference), numbers.end()) << reference;
  }
}

}  // namespace
}  // namespace qvl
