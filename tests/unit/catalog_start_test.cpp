// The catalogue start: layout recognition from the first non-blank line, the issue header lines
// of each layout, refusals, and the values each start resets or keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog_support.h"

namespace qvl {
namespace {

// Cases print as their names in test output.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

using testing::config_with;
using testing::reader_over;

// `count` short non-blank lines, each followed by a blank one, as a page saved as text has them
// above the issue's title.
std::string site_lines(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) lines += "Site line " + std::to_string(i) + "\n\n";
  return lines;
}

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
    ::testing::Values(StartCase{"TopicsComma", "Talking Book Topics, May 2024\nL1\nL2\nL3\nL4\nBODY\n",
                                CatalogKind::TopicsComma, "L2", "L3", "L4", 5},
                      StartCase{"TopicsCommaAfterBlankLines",
                                "\n  \r\nTalking Book Topics,\r\nL1\r\nL2\r\nL3\r\nL4\r\nBODY\r\n",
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
                      StartCase{"CassetteFirstEightCharacters",
                                "CASSETTES AND RECORDS\nL1\n\nL3\nL4\n\nBODY\n", CatalogKind::Cassette,
                                "CASSETTES AND RECORDS", " L3", "", 6},
                      StartCase{"BrailleReview", "Braille Book Review, Fall 2024\nL1\nL2\nL3\nL4\nBODY\n",
                                CatalogKind::BrailleReview, "L2", "L3", "L4", 5},
                      // The layout comes from the first non-blank line alone, whatever the header holds.
                      StartCase{"HeaderLineLookingLikeAnotherLayout",
                                "Talking Book Topics, May\nL1\nL2\nL3\nTalking Book Topics\nBODY\n",
                                CatalogKind::TopicsComma, "L2", "L3", "Talking Book Topics", 5},
                      StartCase{"CassetteHeaderEndingInBrailleTitle",
                                "CASSETTE\nL1\nL2\nL3\nL4\nBraille Book Review, x\nBODY\n",
                                CatalogKind::Cassette, "CASSETTE", "L2 L3", "Braille Book Review, x", 6},
                      // A page saved as text: the site's lines above the issue title are passed over, and
                      // counted as lines seen.
                      StartCase{"TitleBelowTheSitesOwnLines",
                                "Skip to main content\n\nHome\nAbout us\nHome > Talking Book Topics\n\n"
                                "Talking Book Topics, March-April 2024\nL1\nL2\nL3\nL4\nBODY\n",
                                CatalogKind::TopicsComma, "L2", "L3", "L4", 11},
                      StartCase{"TheFirstLaterLineOfAKnownLayoutIsTheTitle",
                                "Menu\nCASSETTE BOOKS\nL1\nL2\nL3\nL4\nL5\nBODY\nTalking Book Topics, x\n",
                                CatalogKind::Cassette, "CASSETTE BOOKS", "L2 L3", "L5", 7},
                      StartCase{"TitleAsThe200thNonBlankLine",
                                site_lines(199) + "Talking Book Topics\nL1\nL2\nL3\nL4\nL5\nBODY\n",
                                CatalogKind::TopicsPlain, "Talking Book Topics", "L2 L3", "L5", 2 * 199 + 6},
                      // Blank lines are no part of the 200, only of the first MiB.
                      StartCase{"BlankLinesAreNotCountedAmongThe200",
                                std::string(1000, '\n') + site_lines(199) +
                                    "Braille Book Review, May\nL1\nL2\nL3\nL4\nBODY\n",
                                CatalogKind::BrailleReview, "L2", "L3", "L4", 1000 + 2 * 199 + 5},
                      StartCase{"TitleBeginningJustBeforeTheFirstMiB",
                                "Menu\n" + std::string(kTitleSearchBytes - 6, '\n') +
                                    "Talking Book Topics, x\nL1\nL2\nL3\nL4\nBODY\n",
                                CatalogKind::TopicsComma, "L2", "L3", "L4",
                                static_cast<long long>(kTitleSearchBytes - 5) + 5}),
    testing::CaseName());

class RefusedFirstLines : public ::testing::TestWithParam<const char*> {};

// Neither as the first line nor as a later one, so the file is refused when its end comes
// before any line of a known layout.
TEST_P(RefusedFirstLines, AreNotRecognised) {
  CatalogState catalog;
  catalog.reader = reader_over(std::string("\n") + GetParam() + "\nL1\nL2\nL3\nL4\nL5\n");
  EXPECT_FALSE(begin_catalog(catalog));
  EXPECT_EQ(catalog.kind, CatalogKind::Unrecognised);
}

INSTANTIATE_TEST_SUITE_P(Lines, RefusedFirstLines,
                         ::testing::Values("talking book topics, 1997", "Talking Book Topics 1997",
                                           "TALKING BOOK TOPICS", "Talking Book Topic,", "Cassette Books",
                                           "CASSETT", "Braille Book Review", "braille book review, 2024",
                                           "\tTalking Book Topics", "Book list RC 12345"));

// Past the bounds of the search, or where its lines end without a layout line, the file is
// refused rather than read on.
TEST(CatalogStart, TheTitleLineIsLookedForWithinItsBounds) {
  const std::string title = "Talking Book Topics, x\nL1\nL2\nL3\nL4\nBODY\n";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases{
      {"the 201st non-blank line", site_lines(200) + title},
      {"a line beginning at the first MiB", "Menu\n" + std::string(kTitleSearchBytes - 5, '\n') + title},
      {"a line above it longer than 64 KiB",
       "Menu\n" + std::string(kLongestDetectedLine, 'x') + "\n" + title},
      {"the file ends before it", "Menu\nTalking Book Topics 2024\n\nL1\n"},
      {"the last line has no line end", "Menu\nTalking Book Topics, x"},
  };
  for (const Case& c : cases) {
    CatalogState catalog;
    catalog.reader = reader_over(c.bytes);
    EXPECT_FALSE(begin_catalog(catalog)) << c.name;
    EXPECT_EQ(catalog.kind, CatalogKind::Unrecognised) << c.name;
  }
}

// Counts the bytes read through it.
class CountingFile final : public InputFile {
 public:
  CountingFile(std::unique_ptr<InputFile> file, std::uint64_t& bytes_read)
      : file_(std::move(file)), bytes_read_(bytes_read) {}
  std::size_t read(char* buffer, std::size_t size, std::error_code& error) override {
    const std::size_t got = file_->read(buffer, size, error);
    bytes_read_ += got;
    return got;
  }
  bool rewind(std::error_code& error) override { return file_->rewind(error); }
  bool seek(std::uint64_t offset, std::error_code& error) override { return file_->seek(offset, error); }
  std::optional<FileIdentity> identity() const override { return file_->identity(); }

 private:
  std::unique_ptr<InputFile> file_;
  std::uint64_t& bytes_read_;
};

// A line that does not end within 64 KiB refuses the file at once, read no further than a block
// past the limit, whatever the file's size: a first line of 4 or 64 GiB, a header line, a file of
// nothing but line ends.
TEST(CatalogStart, AGiantLineRefusesTheFileAtOnce) {
  constexpr std::size_t kGiB = std::size_t{1} << 30;
  const std::string header_lines = "L1\r\nL2\r\nL3\r\nL4\r\n";
  struct Case {
    const char* name;
    std::string head;
    std::size_t fill_count;
    char fill;
    std::string tail;
    std::uint64_t most_read;
  };
  const std::vector<Case> cases{
      {"a first line of 4 GiB", "", 4 * kGiB, 'x', "\n", 2 * LineReader::kBlockSize},
      {"a first line of 64 GiB", "Talking Book Topics,", 64 * kGiB, ' ', "", 2 * LineReader::kBlockSize},
      {"a header line of 4 GiB", "Talking Book Topics, x\r\nL1\r\n", 4 * kGiB, 'x', "\r\n",
       2 * LineReader::kBlockSize},
      {"64 GiB of line ends", "", 64 * kGiB, '\n', "", kTitleSearchBytes + 2 * LineReader::kBlockSize},
      {"a first line of one byte more than 64 KiB", "Talking Book Topics,", kLongestDetectedLine - 20 - 1,
       'x', "\r\n" + header_lines + "BODY\n", 2 * LineReader::kBlockSize},
  };
  for (const Case& c : cases) {
    std::uint64_t bytes_read = 0;
    CatalogState catalog;
    catalog.reader = std::make_unique<LineReader>(std::make_unique<CountingFile>(
        std::make_unique<testing::GeneratedFile>(c.head, c.fill_count, c.fill, c.tail), bytes_read));
    bool recognised = true;
    EXPECT_NO_THROW(recognised = begin_catalog(catalog)) << c.name;
    EXPECT_FALSE(recognised) << c.name;
    EXPECT_LE(bytes_read, c.most_read) << c.name;
  }
  // A giant line after the header ends the look ahead at its bound; the catalogue opens.
  {
    std::uint64_t bytes_read = 0;
    CatalogState catalog;
    catalog.reader = std::make_unique<LineReader>(std::make_unique<CountingFile>(
        std::make_unique<testing::GeneratedFile>("Talking Book Topics, x\n" + header_lines, 4 * kGiB, 'x',
                                                 "\nT DB 1\n"),
        bytes_read));
    ASSERT_TRUE(begin_catalog(catalog));
    EXPECT_EQ(catalog.entry_rules, EntryRules::RecordMarker);
    EXPECT_LE(bytes_read, (std::uint64_t{1} << 20) + 3 * LineReader::kBlockSize);
  }
  // A first line of 64 KiB with its line end is read as always.
  CatalogState catalog;
  catalog.reader = std::make_unique<LineReader>(std::make_unique<testing::GeneratedFile>(
      "Talking Book Topics,", kLongestDetectedLine - 20 - 2, 'x', "\r\n" + header_lines + "BODY\n"));
  ASSERT_TRUE(begin_catalog(catalog));
  EXPECT_EQ(catalog.issue_header[3], "L4");
  EXPECT_EQ(catalog.reader->next(false), "BODY");
}

// The entry rules come from what follows the header: a line that a DB or DBC number ends, or
// ends but for its reading time, within the first MiB makes an issue of the digital years.
// Braille Book Review keeps its marker whatever it holds. The look ahead leaves the reader where
// the header ends.
TEST(CatalogStart, ChoosesTheEntryRulesFromTheLinesAfterTheHeader) {
  // The body, from which the look ahead counts, begins with "BODY\n\n" (6 bytes).
  const std::string topics = "Talking Book Topics, x\nL1\nL2\nL3\nL4\nBODY\n\n";
  struct Case {
    const char* name;
    std::string bytes;
    EntryRules rules;
  };
  const std::vector<Case> cases{
      {"a DB number ending a line", topics + "Intro.\n\nThe Lantern DB 81234\nby A\n\n",
       EntryRules::DigitalNumbers},
      {"a DBC number without its space and a reading time",
       topics + "The Lantern DBC4410 8 hours 39 minutes\nby A\n\n", EntryRules::DigitalNumbers},
      {"the cassette layout", "CASSETTE\nL1\nL2\nL3\nL4\nL5\nBODY\n\nT DB 1\nby A\n\n",
       EntryRules::DigitalNumbers},
      {"RC entries and prose numbers",
       topics + "A Title RC 12345\nby A\n\nOrder DB 5 today\nby phone\n\nA note\nAlso in braille as "
                "BR 1234.\n\nGlued Title RC12345\nx\n\nOld Title TB 3017\nby B\n\n",
       EntryRules::RecordMarker},
      {"Braille Book Review", "Braille Book Review, x\nL1\nL2\nL3\nL4\nBODY\n\nT DB 81234\nby A\n\n",
       EntryRules::RecordMarker},
      {"a DB line beginning within the first MiB after the header",
       topics + std::string((std::size_t{1} << 20) - 7, '\n') + "T DB 1\n", EntryRules::DigitalNumbers},
      {"a DB line past the block that holds the MiB's last byte",
       topics + std::string((std::size_t{1} << 20) + LineReader::kBlockSize, '\n') + "T DB 1\n",
       EntryRules::RecordMarker},
  };
  for (const Case& c : cases) {
    CatalogState catalog;
    catalog.reader = reader_over(c.bytes);
    ASSERT_TRUE(begin_catalog(catalog)) << c.name;
    EXPECT_EQ(catalog.entry_rules, c.rules) << c.name;
    const long long header_lines = catalog.kind == CatalogKind::TopicsComma ? 5 : 6;
    EXPECT_EQ(catalog.lines_seen(), header_lines - (catalog.kind == CatalogKind::BrailleReview)) << c.name;
    EXPECT_EQ(catalog.reader->next(false), "BODY") << c.name;
  }
}

// A file that changed since its rules were chosen gets them chosen again at the next start.
TEST(CatalogStart, ChoosesTheRulesAgainForAChangedFile) {
  const std::string header = "Talking Book Topics, x\nL1\nL2\nL3\nL4\n\n";
  auto owned = std::make_unique<testing::MemoryFile>(header + "A Title RC 12345\nby A\n\n");
  testing::MemoryFile& file = *owned;
  CatalogState catalog;
  catalog.reader = std::make_unique<LineReader>(std::move(owned));
  ASSERT_TRUE(begin_catalog(catalog));
  EXPECT_EQ(catalog.entry_rules, EntryRules::RecordMarker);
  file.bytes() = header + "A Title DB 12345\nby A\n\n";
  file.touch();
  ASSERT_TRUE(begin_catalog(catalog));
  EXPECT_EQ(catalog.entry_rules, EntryRules::DigitalNumbers);
}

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
