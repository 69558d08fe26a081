// Book numbers of the digital talking book years: what counts as one, how a paragraph that holds
// one splits into fields, how references name them, and that catalogues of the cassette years
// decide every paragraph as the record marker alone did.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/book_number.h"
#include "catalog/catalog.h"
#include "catalog_support.h"
#include "harness/temp_dir.h"
#include "synthetic_catalog.h"

namespace qvl {
namespace {

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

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
      {"DB 81234", "DB 81234"},                  // at the start of the text
      {"Title DBC 1203 more", "DBC 1203"},       // the longer kind wins
      {"Title TBC 77", "TBC 77"},
      {"Title TB 4410, 3 hours", "TB 4410"},     // punctuation ends the digits
      {"Title BR 16001.", "BR 16001"},
      {"Title RC12345", "RC12345"},
      {"Fights TB in the Hill Towns DB 5", "DB 5"},  // a kind without digits is a word
      {"Title db 81234", ""},                    // capitals only
      {"Title DBX 12", ""},
      {"Title ADB 12", ""},                      // not standing as a word
      {"Title (DB 81234)", ""},                  // a reference, not a number
      {"Title DB  81234", ""},                   // one space at most
      {"Title DB 12a", ""},                      // the digits must end the word
      {"Title DB 12" "\x81", "DB 12"},           // a code page 437 letter is no ASCII letter
      {"Title DB", ""},
      {"MDB 1 and TB 2", "TB 2"},
  };
  for (const Case& c : cases) {
    const BookNumberPlace place = find_book_number(c.text);
    const std::string found =
        place.at == std::string_view::npos ? "" : c.text.substr(place.at, place.length);
    EXPECT_EQ(found, c.first_number) << c.text;
  }
}

TEST(BookNumber, KeysCompareWithOrWithoutTheSpace) {
  struct Case {
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases{
      {"DB 81234", "db81234", true},        {"DBC 12", "dbc12", true},
      {"RC 12345", "rc 12345", true},       {"RC 12345 large print", "RC 12345", false},
      {"DB 81234", "DB 8123", false},       {"DB  81234", "DB81234", false},
      {"DB 81234", "DBC 81234", false},     {"BR 2345", "br2345", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(book_number_key(c.a) == book_number_key(c.b), c.same) << c.a << " / " << c.b;
  }
  EXPECT_EQ(spaced_book_number("DB81234"), "db 81234");
  EXPECT_EQ(spaced_book_number("dbc12"), "dbc 12");
  EXPECT_EQ(spaced_book_number("rc 12345 x"), "rc 12345 x");
  EXPECT_EQ(spaced_book_number("dbx12"), "dbx12");
}

using testing::set_paragraph;
using testing::topic_state;

TEST(DigitalEntries, ParagraphsThatAreNoEntries) {
  const std::vector<Lines> cases{
      {"DB81234 The Lantern Keeper's", "Daughter"},    // a repeated number line of its own
      {"DB 81234", "The Lantern Keeper's Daughter"},
      {"Call 1-888-555-0134", "to order books", "in DB format"},
      {"One", "Two", "Three", "Four DB 81234"},          // the number only on line 4
      {"Title db 81234", "by A"},
  };
  for (const Lines& lines : cases) {
    CatalogState catalog = topic_state();
    set_paragraph(catalog.entry, lines);
    extract_fields(catalog, config_with({}));
    EXPECT_EQ(catalog.entry_parsed, 0) << lines[0];
  }
}

TEST(DigitalEntries, BrailleBookReviewKeepsItsMarkerAlone) {
  CatalogState catalog = topic_state();
  catalog.record_marker = "  BR";
  for (const Lines& lines : {Lines{"Title DB 81234", "by A"}, Lines{"Title BR 2345", "by A"}}) {
    set_paragraph(catalog.entry, lines);
    extract_fields(catalog, config_with({}));
    EXPECT_EQ(catalog.entry_parsed, 0) << lines[0];
  }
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
      {"Title DB 81234", "by A"}, {"Title DB", "81234 x"}, {"DB81234 Title", "x"},
      {"A", "B", "C DBC 12"},      {"A", "B", "C", "D DB 1"}, {"Title RC 1", "x"},
      {"Title", "RC 12"},          {"T TB 1a", "x"},          {"x", "DB1 T"},
  };
  for (const std::string marker : {" RC ", "  BR"}) {
    for (const Lines& lines : cases) {
      CatalogState catalog = topic_state();
      catalog.record_marker = marker;
      set_paragraph(catalog.entry, lines);
      const ParagraphLines paragraph = as_paragraph(catalog.entry);
      std::string joined;
      const bool decided = is_entry(paragraph, marker, joined);
      extract_fields(catalog, config_with({}));
      EXPECT_EQ(decided, catalog.entry_parsed == 1) << marker << " / " << lines[0];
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
        ReferenceCase{"OtherKinds", {"Prequel to X (DBC 4410) and sequel to Y (tb 3017)."},
                      "DBC 4410", "TB 3017"},
        ReferenceCase{"RcWithoutTheSpace", {"Sequel to X (RC12345)."}, "", "RC12345"},
        ReferenceCase{"BrailleIsStillNoReference", {"Sequel to X (BR 12345)."}, "", ""},
        ReferenceCase{"AKindWithoutDigitsIsNoReference",
                      {"Sequel to X (DB edition) and (DB 7)."}, "", "DB 7"},
        // The repeated number line is no part of the annotation the references come from.
        ReferenceCase{"NotFromTheRepeatedLine", {"A story.", "DB1 Title (DB 9)"}, "", ""}),
    testing::CaseName());

// Every paragraph of the catalogues of the cassette years, the fixtures and generated ones of
// every layout, is an entry exactly when the record marker stands within its first three lines.
TEST(DigitalEntries, CataloguesOfTheCassetteYearsDecideEveryParagraphAsBefore) {
  const auto check = [](std::string bytes, const Config& config, const std::string& name) {
    CatalogState catalog = testing::begun_catalog(std::move(bytes));
    long long paragraphs = 0;
    try {
      for (;;) {
        catalog.entry_parsed = 0;
        collect_entry(catalog, config);
        const Entry& read = catalog.entry_parsed ? catalog.entry : catalog.paragraph;
        if (read.line_count < 2) continue;
        std::string joined;
        bool marker = false;
        for (int k = 1; k <= 3 && !marker; ++k) {
          joined += ' ';
          if (k <= read.line_count) joined += read.lines[k];
          marker = joined.find(catalog.record_marker) != std::string::npos;
        }
        ++paragraphs;
        ASSERT_EQ(catalog.entry_parsed == 1, marker) << name << ": " << read.lines[1];
      }
    } catch (const CatalogEnd&) {
    }
    EXPECT_GT(paragraphs, 0) << name;
  };
  const Config topics = config_with({"Fiction", "Nonfiction", "Biography", "Poetry", "Reference",
                                     "Mysteries", "Westerns"});
  for (const char* name : {"topics_comma_lf.txt", "topics_comma_crlf.txt", "topics_plain.txt",
                           "cassette.txt", "braille_review.txt", "long_paragraph.txt",
                           "end_marks.txt", "ctrl_z_middle.txt"}) {
    check(testing::fixture_bytes(name), topics, name);
  }
  // The sample catalogues of the cassette years.
  for (const char* name : {"tbt-comma.txt", "tbt-plain.txt", "cassette.txt", "bbr.txt"}) {
    check(testing::fixture_bytes(std::string("../../../examples/") + name), topics, name);
  }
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
  const Config config = config_with({"FICTION", "NONFICTION", "BOOKS FOR YOUNG READERS", "", "",
                                     "Mysteries", "Westerns", "Biography", "History", "Adventure"},
                                    {}, true);
  CatalogState catalog =
      testing::begun_catalog(testing::fixture_bytes("../../../examples/tbt-digital.txt"));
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
