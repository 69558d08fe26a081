// The catalogue start: layout recognition from the first non-blank line, the issue header lines
// of each layout, refusals, and the values each start resets or keeps.
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog.h"
#include "catalog_support.h"

namespace qvl {
namespace {

// Cases print as their names in test output.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

using testing::config_with;
using testing::reader_over;

struct StartCase {
  const char* name;
  std::string bytes;
  CatalogKind kind;
  std::string header1, header2, header3;
  long long lines_seen;
};

class CatalogStartCases : public ::testing::TestWithParam<StartCase> {};

TEST_P(CatalogStartCases, RecognisesTheLayoutAndReadsTheHeader) {
  const StartCase& c = GetParam();
  CatalogState catalog;
  catalog.reader = reader_over(c.bytes);
  EXPECT_TRUE(begin_catalog(catalog));
  EXPECT_EQ(catalog.kind, c.kind);
  EXPECT_EQ(catalog.issue_header[1], c.header1);
  EXPECT_EQ(catalog.issue_header[2], c.header2);
  EXPECT_EQ(catalog.issue_header[3], c.header3);
  EXPECT_EQ(catalog.lines_seen(), c.lines_seen);
  EXPECT_EQ(catalog.uses_topic_headings, c.kind != CatalogKind::Cassette);
  EXPECT_EQ(catalog.record_marker, c.kind == CatalogKind::BrailleReview ? "  BR" : " RC ");
  // The header is all that was read: the next line is the first of the body.
  EXPECT_EQ(catalog.reader->next(false), "BODY");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CatalogStartCases,
    ::testing::Values(
        StartCase{"TopicsComma", "Talking Book Topics, May 2024\nL1\nL2\nL3\nL4\nBODY\n",
                  CatalogKind::TopicsComma, "L2", "L3", "L4", 5},
        StartCase{"TopicsCommaAfterBlankLines", "\n  \r\nTalking Book Topics,\r\nL1\r\nL2\r\nL3\r\nL4\r\nBODY\r\n",
                  CatalogKind::TopicsComma, "L2", "L3", "L4", 7},
        StartCase{"TopicsCommaBlankLinesCountAsHeaderLines",
                  "Talking Book Topics, May\nL1\n\nL3\n\nBODY\n", CatalogKind::TopicsComma, "",
                  "L3", "", 5},
        StartCase{"TopicsPlain", "Talking Book Topics\nL1\nL2\nL3\nL4\nL5\nBODY\n",
                  CatalogKind::TopicsPlain, "Talking Book Topics", "L2 L3", "L5", 6},
        StartCase{"TopicsPlainTrimmed", "   Talking Book Topics  \nL1\nL2\n\nL4\nL5\nBODY\n",
                  CatalogKind::TopicsPlain, "Talking Book Topics", "L2 ", "L5", 6},
        StartCase{"Cassette", "CASSETTE CATALOG\nL1\nL2\nL3\nL4\nL5\nBODY\n",
                  CatalogKind::Cassette, "CASSETTE CATALOG", "L2 L3", "L5", 6},
        StartCase{"CassetteFirstEightCharacters", "CASSETTES AND RECORDS\nL1\n\nL3\nL4\n\nBODY\n",
                  CatalogKind::Cassette, "CASSETTES AND RECORDS", " L3", "", 6},
        StartCase{"BrailleReview", "Braille Book Review, Fall 2024\nL1\nL2\nL3\nL4\nBODY\n",
                  CatalogKind::BrailleReview, "L2", "L3", "L4", 5},
        // The layout comes from the first non-blank line alone, whatever the header holds.
        StartCase{"HeaderLineLookingLikeAnotherLayout",
                  "Talking Book Topics, May\nL1\nL2\nL3\nTalking Book Topics\nBODY\n",
                  CatalogKind::TopicsComma, "L2", "L3", "Talking Book Topics", 5},
        StartCase{"CassetteHeaderEndingInBrailleTitle",
                  "CASSETTE\nL1\nL2\nL3\nL4\nBraille Book Review, x\nBODY\n", CatalogKind::Cassette,
                  "CASSETTE", "L2 L3", "Braille Book Review, x", 6}),
    testing::CaseName());

class RefusedFirstLines : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedFirstLines, AreNotRecognised) {
  CatalogState catalog;
  catalog.reader = reader_over(std::string("\n") + GetParam() + "\nL1\nL2\nL3\nL4\nL5\n");
  EXPECT_FALSE(begin_catalog(catalog));
  EXPECT_EQ(catalog.kind, CatalogKind::Unrecognised);
  EXPECT_EQ(catalog.lines_seen(), 2);  // nothing is read past the first non-blank line
}

INSTANTIATE_TEST_SUITE_P(Lines, RefusedFirstLines,
                         ::testing::Values("talking book topics, 1997", "Talking Book Topics 1997",
                                           "TALKING BOOK TOPICS", "Talking Book Topic,",
                                           "Cassette Books", "CASSETT", "Braille Book Review",
                                           "braille book review, 2024", "\tTalking Book Topics",
                                           "Book list RC 12345"));

TEST(CatalogStart, EndOfFileBeforeOrInsideTheHeaderIsTheCatalogueEnd) {
  for (const char* bytes : {"", "\n\n  \n", "Talking Book Topics, x\nL1\nL2\n",
                            "Talking Book Topics\nL1\nL2\nL3\nL4\nL5 without line end",
                            "Braille Book Review, x\x1a\nL1\nL2\nL3\nL4\n"}) {
    CatalogState catalog;
    catalog.reader = reader_over(bytes);
    EXPECT_THROW(begin_catalog(catalog), CatalogEnd) << bytes;
  }
}

TEST(CatalogStart, EachStartResetsTheCountsAndKeepsHeadingsAndTheEntry) {
  const std::string bytes = testing::kTopicHeader +
                            "_Fiction_\n\nMysteries\n\nA Book RC 1\nby An Author\n\n"
                            "Second Book RC 2\nby Other Author\nWesterns\n\n";
  const Config config = config_with({"Fiction", "b", "c", "d", "e", "Mysteries", "Westerns"});
  CatalogState catalog;
  catalog.reader = reader_over(bytes);
  ASSERT_TRUE(begin_catalog(catalog));
  parse_next_entry(catalog, config);
  parse_next_entry(catalog, config);
  ASSERT_EQ(catalog.entry_number, 2);
  ASSERT_EQ(catalog.status_text, "Fiction Mysteries");
  ASSERT_EQ(catalog.pending_status_text, "Fiction Westerns");

  ASSERT_TRUE(begin_catalog(catalog));
  EXPECT_EQ(catalog.entry_number, 0);
  EXPECT_EQ(catalog.status_text, "");
  EXPECT_EQ(catalog.pending_status_text, "");
  EXPECT_EQ(catalog.lines_seen(), 5);
  EXPECT_EQ(catalog.current_heading, "Fiction");
  EXPECT_EQ(catalog.current_category, "Westerns");
  EXPECT_TRUE(catalog.heading_changed);
  EXPECT_EQ(catalog.entry.field(field::kNumber), "RC 2");

  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.entry_number, 1);
  EXPECT_EQ(catalog.entry.field(field::kNumber), "RC 1");
}

TEST(CatalogStart, StartsAgainAfterTheCatalogueEnded) {
  CatalogState catalog;
  catalog.reader = reader_over(testing::kTopicHeader + "Only Book RC 1\nby Someone\n\n");
  const Config config = config_with({});
  ASSERT_TRUE(begin_catalog(catalog));
  parse_next_entry(catalog, config);
  EXPECT_THROW(parse_next_entry(catalog, config), CatalogEnd);
  ASSERT_TRUE(begin_catalog(catalog));
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.entry_number, 1);
  EXPECT_EQ(catalog.entry.field(field::kTitle), "Only Book");
}

}  // namespace
}  // namespace qvl
