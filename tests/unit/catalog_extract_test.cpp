// Field extraction: the record marker within the first three joined lines, title and number,
// author and narrator, the line after the narrator with its issue suffix, the annotation, the
// search text with and without reference parsing, and prequel and sequel references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog_support.h"
#include "text/cp437.h"

namespace qvl {
namespace {

// Cases print as their names in test output.
template <class Case>
requires requires(const Case& c) { c.name; }
// gtest finds this overload by argument-dependent lookup. The constraint limits it to types with a
// name member, so other values in this namespace keep gtest's own printing.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

using testing::config_with;
using Lines = std::vector<std::string>;

using testing::set_paragraph;
using testing::topic_state;

// The suffix starts with a space because it is joined straight onto the line after the narrator.
// If the paragraph has no such line, the field is the suffix alone, leading space included.
const std::string kSuffix = " TBT March-April 2024";

TEST(ExtractFields, LinesAboveTheCountAreEmpty) {
  CatalogState catalog = topic_state();
  // The third line holds a marker, so a search that read past the two lines set next would find
  // "RC 9" and count an entry.
  const Lines stale{"Stale", "Stale", "Stale RC 9", "by Stale", "Stale reader", "Stale cassette"};
  set_paragraph(catalog.entry, stale);
  set_paragraph(catalog.entry, {"One", "Two"});
  extract_fields(catalog, config_with({}));
  EXPECT_EQ(catalog.entry_parsed, 0);

  // The same leftovers again, now behind a real entry: "Stale RC 9" stands where the narrator
  // would be, "by Stale" where the cassette line would be, and the last two where the annotation
  // would be.
  set_paragraph(catalog.entry, stale);
  set_paragraph(catalog.entry, {"Title RC 1", "by A"});
  extract_fields(catalog, config_with({}, {}, true));
  EXPECT_EQ(catalog.entry.field(field::kNarrator), "");
  EXPECT_EQ(catalog.entry.field(field::kCassette), kSuffix);
  EXPECT_EQ(catalog.entry.text, "");
}

// A paragraph without a marker still changes part of the state. The two references are emptied and
// the search text is replaced, while number, title, author, narrator and cassette line keep the
// values of the entry before.
TEST(ExtractFields, MarkerNotWithinThreeLinesIsNoEntryAndKeepsThePreviousFields) {
  CatalogState catalog = topic_state();
  catalog.entry_number = 3;
  set_paragraph(catalog.entry, {"Prior RC 1", "by Prior Author", "Prior Reader", "Prior cassette"});
  extract_fields(catalog, config_with({}, {}, true));
  // The first paragraph has no annotation to take references from, so they are set by hand.
  // Otherwise the later checks for empty fields would pass without any clearing.
  catalog.entry.field(field::kPrequel) = "RC 5";
  catalog.entry.field(field::kSequel) = "RC 6";

  set_paragraph(catalog.entry, {"One", "Two", "Three", "Four RC 2", "by B"});
  extract_fields(catalog, config_with({}));
  EXPECT_EQ(catalog.entry_parsed, 0);
  // The first extraction raised the count from 3 to 4; the paragraph without an entry leaves it
  // there.
  EXPECT_EQ(catalog.entry_number, 4);
  EXPECT_EQ(catalog.entry.field(field::kNumber), "RC 1");
  EXPECT_EQ(catalog.entry.field(field::kTitle), "Prior");
  EXPECT_EQ(catalog.entry.field(field::kAuthor), "Prior Author");
  EXPECT_EQ(catalog.entry.field(field::kNarrator), "Prior Reader");
  EXPECT_EQ(catalog.entry.field(field::kCassette), "Prior cassette" + kSuffix);
  EXPECT_EQ(catalog.entry.field(field::kPrequel), "");
  EXPECT_EQ(catalog.entry.field(field::kSequel), "");
  // Each joined line gets a space in front. Joining ends after the third line, so "Four RC 2" is
  // never reached.
  EXPECT_EQ(catalog.entry.text, " One Two Three");
}

struct MarkerCase {
  const char* name;
  std::string line;
  bool is_entry;
  std::string number, title;
};

class BrailleMarkerCases : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(BrailleMarkerCases, NeedTwoSpacesBeforeBr) {
  const MarkerCase& c = GetParam();
  CatalogState catalog = topic_state();
  // The joined text itself begins with one space. That is enough for " RC " at the start of a line
  // but not for this marker, so "BR 12" alone is no entry. With three spaces the marker takes the
  // last two and the title keeps the first.
  catalog.record_marker = "  BR";
  set_paragraph(catalog.entry, {c.line, "by A"});
  extract_fields(catalog, config_with({}));
  ASSERT_EQ(catalog.entry_parsed, c.is_entry ? 1 : 0);
  // Number and title are left unset in the cases that are no entry, so there is nothing more to
  // compare.
  if (!c.is_entry) return;
  EXPECT_EQ(catalog.entry.field(field::kNumber), c.number);
  EXPECT_EQ(catalog.entry.field(field::kTitle), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrailleMarkerCases,
    ::testing::Values(MarkerCase{"TwoSpaces", "Some Title  BR 2345", true, "BR 2345", "Some Title"},
                      MarkerCase{"ThreeSpaces", "Some Title   BR 2345", true, "BR 2345", "Some Title "},
                      MarkerCase{"OneSpace", "Some Title BR 2345", false, "", ""},
                      MarkerCase{"RcIsNoBrailleMarker", "Some Title RC 2345", false, "", ""},
                      MarkerCase{"LineStartingWithBr", "BR 12", false, "", ""}),
    testing::CaseName());

TEST(ExtractFields, CassetteSuffixIsTheFirstHeaderLine) {
  CatalogState catalog;
  // Slot 0 is empty and the suffix comes from slot 1. The lines after it, "Spring 2024" and "Issue
  // 7", stay out of the field.
  catalog.issue_header = {"", "CASSETTE BOOKS", "Spring 2024", "Issue 7"};
  set_paragraph(catalog.entry, {"T RC 1", "by A", "Read by B", "1 cassette"});
  extract_fields(catalog, config_with({}));
  EXPECT_EQ(catalog.entry.field(field::kCassette), "1 cassette CASSETTE BOOKS");
}

TEST(ExtractFields, SearchTextWithReferenceParsingOff) {
  CatalogState catalog = topic_state();
  set_paragraph(catalog.entry, {"The Long", "Road Home RC 12345", "by A", "R", "C", "Sequel to X (rc 11)."});
  extract_fields(catalog, config_with({}));
  EXPECT_EQ(catalog.entry.text, " The Long Road Home RC 12345");
  // The position counts from one and points at the space that opens the marker: " The Long Road
  // Home" fills 19 characters, so the marker starts at 20.
  EXPECT_EQ(catalog.entry.reference_position, 20);
  EXPECT_EQ(catalog.entry.field(field::kPrequel), "");
  EXPECT_EQ(catalog.entry.field(field::kSequel), "");
}

struct ReferenceCase {
  const char* name;
  Lines annotation;
  std::string prequel, sequel;
};

class ReferenceCases : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceCases, AreTakenFromTheAnnotation) {
  const ReferenceCase& c = GetParam();
  CatalogState catalog = topic_state();
  Lines lines{"Title RC 1", "by A", "Read by B", "1 cassette"};
  lines.insert(lines.end(), c.annotation.begin(), c.annotation.end());
  set_paragraph(catalog.entry, lines);
  extract_fields(catalog, config_with({}, {}, true));
  ASSERT_EQ(catalog.entry_parsed, 1);
  EXPECT_EQ(catalog.entry.field(field::kPrequel), c.prequel);
  EXPECT_EQ(catalog.entry.field(field::kSequel), c.sequel);
  const std::size_t sequel_at = catalog.entry.text.find("sequel to");
  // The position belongs to "sequel to" alone, counted from one, with 0 for not found. In the case
  // "Both" the words start at index 28, giving 29; a prequel by itself leaves 0.
  EXPECT_EQ(catalog.entry.reference_position,
            sequel_at == std::string::npos ? 0 : static_cast<int>(sequel_at) + 1);
}

// The search for a reference starts at the words, not at the start of the annotation. "Like (RC 1)
// this." is therefore passed over and "(rc 2)" is taken, although it stands in a later sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceCases,
    ::testing::Values(
        ReferenceCase{"Sequel", {"A story. Sequel to The Thief (RC 12345)."}, "", "RC 12345"},
        ReferenceCase{"Both", {"Prequel to Dawn (rc 20)", "and sequel to Dusk (RC 10)."}, "RC 20", "RC 10"},
        ReferenceCase{"NoClosingParenthesis", {"Sequel to The Thief (RC 12345"}, "", ""},
        ReferenceCase{"ReferenceBeforeTheWordsIsNotUsed",
                      {"Like (RC 1) this.", "Sequel to Them.", "See also (rc 2)."},
                      "",
                      "RC 2"},
        ReferenceCase{"BrailleReferencesAreNotRecognised", {"Sequel to X (BR 12345)."}, "", ""},
        ReferenceCase{"NoAnnotation", {}, "", ""},
        ReferenceCase{"CapitalWordsFoundInLowerCase", {"PREQUEL TO Y (RC 3)."}, "RC 3", ""}),
    testing::CaseName());

TEST(ExtractFields, SearchTextWithReferenceParsingOnIsTheLowerCaseAnnotation) {
  CatalogState catalog = topic_state();
  set_paragraph(catalog.entry, {"T RC 1", "by A", "R", "C", "Line ONE \x80\x8e.", "Line Two"});
  extract_fields(catalog, config_with({}, {}, true));
  EXPECT_EQ(catalog.entry.annotation_start, 5);
  // Each annotation line is followed by a space, the last one too. Bytes 80 and 8E are accented
  // capitals in code page 437 and become 87 and 84.
  EXPECT_EQ(catalog.entry.text, "line one \x87\x84. line two ");
  EXPECT_EQ(catalog.entry.reference_position, 0);
}

// Every byte value, at every offset within a run, lower-cases as the code page 437 rule says.
TEST(ExtractFields, AnnotationLowerCaseFollowsTheCodePage437Rule) {
  std::string all_bytes;
  for (int round = 0; round < 3; ++round) {
    // Starts at 1, which keeps the zero byte out of the line.
    for (int b = 1; b < 256; ++b) all_bytes += static_cast<char>(b);
    all_bytes += "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{";  // plain runs around the letters' edges
  }
  CatalogState catalog = topic_state();
  // Dropping 0 to 16 leading bytes shifts the rest against the start of the line, so code working
  // in blocks of up to 16 bytes meets each value at every place in a block. The later rounds still
  // hold the dropped values.
  for (std::size_t offset = 0; offset < 17; ++offset) {
    const std::string line = all_bytes.substr(offset);
    set_paragraph(catalog.entry, {"T RC 1", "by A", "R", "C", line});
    extract_fields(catalog, config_with({}, {}, true));
    EXPECT_EQ(catalog.entry.text, text::to_lower(line) + " ") << "offset " << offset;
  }
}

struct ReferenceAtCase {
  std::string text;
  // Counted from one. In "see (rc 12345) now" the parenthesis is at 5, so 5 still finds the
  // reference and 6 does not. 0 works like 1, and a start past the end finds nothing.
  int start;
  std::string reference;          // under the record marker's rules
  std::string digital_reference;  // under the digital rules
};

TEST(ExtractReference, FromAPosition) {
  // The result is upper-cased by code page 437, so byte 81 becomes 9A. A reference without its
  // closing parenthesis gives an empty string, and so does "(rc)", which has nothing after the
  // letters.
  const std::vector<ReferenceAtCase> cases{
      {"see (rc 12345) now", 1, "RC 12345", "RC 12345"},
      {"see (rc 12345) now", 5, "RC 12345", "RC 12345"},
      {"see (rc 12345) now", 6, "", ""},
      {"(rc 1) and (rc 2)", 2, "RC 2", "RC 2"},
      {"(rc \x81x)", 1, "RC \x9aX", "RC \x9aX"},
      {"(rc 5", 1, "", ""},
      {"(rc)", 1, "", ""},
      {"no reference", 1, "", ""},
      {"(rc 7)", 0, "RC 7", "RC 7"},
      {"(rc 7)", 99, "", ""},
      // Only "(rc " opens a reference in the catalogues of the cassette years.
      {"(rc12345). see also (rc 999)", 1, "RC 999", "RC12345"},
      {"(db 81234) or (rc 5)", 1, "RC 5", "DB 81234"},
  };
  for (const ReferenceAtCase& c : cases) {
    Entry entry;
    entry.text = c.text;
    EXPECT_EQ(extract_reference(entry, c.start, EntryRules::RecordMarker), c.reference)
        << c.text << " from " << c.start;
    EXPECT_EQ(extract_reference(entry, c.start, EntryRules::DigitalNumbers), c.digital_reference)
        << c.text << " from " << c.start << " (digital)";
  }
}

}  // namespace
}  // namespace qvl
