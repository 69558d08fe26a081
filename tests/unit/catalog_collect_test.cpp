// Paragraph collection and heading classification: blank lines, "##" and "###", the 50-line
// cap, headings and categories on the first and last lines, the held-back status text, and the
// cassette subtitle search.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/heading_matcher.h"
#include "catalog_support.h"

namespace qvl {
namespace {

// Cases print as their names in test output.
template <class Case>
requires requires(const Case& c) { c.name; }
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the case structs. The constraint limits it to types with a name member.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

using testing::begun_catalog;
using testing::collect_lines;
using testing::config_with;
using testing::entry_lines;
using testing::kCassetteHeader;
using testing::kTopicHeader;

using Lines = std::vector<std::string>;

struct ParagraphCase {
  const char* name;
  std::string body;
  std::vector<Lines> paragraphs;  // entry lines after each collect_entry
};

class ParagraphCases : public ::testing::TestWithParam<ParagraphCase> {};

// Each expected list uses up one collect_entry call, and an empty list stands for a paragraph that
// was collected but kept no lines. The lists must therefore cover the whole body, empty paragraphs
// included.
TEST_P(ParagraphCases, CollectsParagraphsUpToTheirEnd) {
  const ParagraphCase& c = GetParam();
  CatalogState catalog = begun_catalog(kTopicHeader + c.body);
  const Config config = config_with({});
  for (const Lines& expected : c.paragraphs) EXPECT_EQ(collect_lines(catalog, config), expected);
  // One more call must find the end of the catalogue; a leftover paragraph would return here and
  // fail the test.
  EXPECT_THROW(collect_entry(catalog, config), CatalogEnd);
}

// Both marks close the paragraph at their own line, and text after the hashes is dropped with
// them. "###" also takes back the line before it: A, B, C, ### leaves A and B, while A, ### leaves
// an empty paragraph. With nothing collected yet there is nothing to take back, so a leading "###"
// acts like "##". Runs of blank lines never make an empty paragraph; only the marks do.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParagraphCases,
    ::testing::Values(
        ParagraphCase{"BlankLinesBetweenAreOne", "\n\n\nA\nB\n\n\n\nC\n\n", {{"A", "B"}, {"C"}}},
        ParagraphCase{"HashHashFirstGivesEmptyParagraph", "##\nA\nB\n\n", {{}, {"A", "B"}}},
        ParagraphCase{"HashHashWithTextFirst", "## note\nA\n\n", {{}, {"A"}}},
        ParagraphCase{"HashHashInsideEndsTheParagraph", "A\n##\nB\nC\n\n", {{"A"}, {"B", "C"}}},
        ParagraphCase{"TripleHashTakesBackOneLine", "A\nB\nC\n###\nD\n\n", {{"A", "B"}, {"D"}}},
        ParagraphCase{"TripleHashAfterOneLineLeavesNone", "A\n###\nB\n\n", {{}, {"B"}}},
        ParagraphCase{"TripleHashFirst", "### x\nA\nB\n\n", {{}, {"A", "B"}}},
        ParagraphCase{"IndentedHashesAreTrimmedFirst", "A\n  ## x\nB\n\n", {{"A"}, {"B"}}},
        ParagraphCase{"SingleHashIsText", "A\n# x\n\n", {{"A", "# x"}}}),
    testing::CaseName());

TEST(CollectEntry, BlankLinesBeforeAParagraphAreCountedButNotStored) {
  CatalogState catalog = begun_catalog(kTopicHeader + "\n\n\nA\nB\n\n");
  EXPECT_EQ(collect_lines(catalog, config_with({})), (Lines{"A", "B"}));
  // The count runs over the whole catalogue, not one paragraph. The body has six lines up to its
  // closing blank line (three blank, A, B, one blank), so a total of 12 also holds the lines read
  // before the body.
  EXPECT_EQ(catalog.lines_seen(), 5 + 4 + 3);
}

TEST(CollectEntry, SixtyLineParagraphKeepsFiftyAndEndsAtItsBlankLine) {
  CatalogState catalog = begun_catalog(testing::fixture_bytes("long_paragraph.txt"));
  const Config config = config_with({});
  parse_next_entry(catalog, config);
  // Entry lines count from 1, so with the cap of 50 the last one kept is lines[50].
  ASSERT_EQ(catalog.entry.line_count, kMaxEntryLines);
  EXPECT_EQ(catalog.entry.lines[1], "Line 1 of a long paragraph RC 70001");
  EXPECT_EQ(catalog.entry.lines[50], "Line 50 of a long paragraph");
  EXPECT_EQ(catalog.entry.field(field::kNumber), "RC 70001");
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.entry.field(field::kTitle), "After the Long One");
  EXPECT_EQ(catalog.entry_number, 2);
}

TEST(CollectEntry, EndMarksFixtureSplitsAndShortensParagraphs) {
  CatalogState catalog = begun_catalog(testing::fixture_bytes("end_marks.txt"));
  const Config config = config_with({});
  parse_next_entry(catalog, config);
  EXPECT_EQ(entry_lines(catalog.entry), (Lines{"Cut Short RC 80001", "by Mark Hash"}));
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.entry.field(field::kTitle), "Read by Nobody Here Kept Apart");
  parse_next_entry(catalog, config);
  // The third entry is left with two lines and an empty narrator, so the fields agree with the
  // lines that were kept.
  EXPECT_EQ(entry_lines(catalog.entry), (Lines{"Three Lines RC 80003", "by Tri Author"}));
  EXPECT_EQ(catalog.entry.field(field::kNarrator), "");
  EXPECT_EQ(catalog.entry_number, 3);
  EXPECT_THROW(parse_next_entry(catalog, config), CatalogEnd);
}

// The end of the catalogue met inside a paragraph leaves the entry shown before it whole.
TEST(CollectEntry, LastEntryWithoutBlankLineIsNeverShownAndLeavesTheEntryWhole) {
  CatalogState catalog = begun_catalog(testing::fixture_bytes("last_entry_unterminated.txt"));
  const Config config = config_with({});
  parse_next_entry(catalog, config);
  // Copied before the failing call, because the check below is that the unfinished paragraph
  // changes nothing in the entry on show.
  const Lines shown = entry_lines(catalog.entry);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_THROW(parse_next_entry(catalog, config), CatalogEnd);
  EXPECT_EQ(entry_lines(catalog.entry), shown);
  // The entry on show has five lines in slots 1 to 5. Slot 6 is the first place where a line of
  // the unfinished paragraph would show if it had been written over the entry.
  EXPECT_EQ(catalog.entry.lines[6], "");
  EXPECT_EQ(catalog.entry.field(field::kNumber), "RC 60001");
  EXPECT_EQ(catalog.entry_number, 1);
}

// Paragraphs that are no entry, read before the end, leave the entry shown before them whole.
TEST(CollectEntry, ParagraphsAfterTheLastEntryLeaveItWhole) {
  // After the one real entry come a paragraph without a book number, a heading alone and a single
  // word. One parse_next_entry call passes over all three looking for an entry before it meets the
  // end.
  CatalogState catalog = begun_catalog(kTopicHeader +
                                       "Last Book RC 1\nby A\nRead by B\n1 cassette\n"
                                       "Sequel to Z (rc 9).\n\n"
                                       "Order form\nno book number here\n\n_Fiction_\n\nIndex\n\n");
  const Config config = config_with({"Fiction"}, {}, true);
  parse_next_entry(catalog, config);
  const Lines shown = entry_lines(catalog.entry);
  EXPECT_THROW(parse_next_entry(catalog, config), CatalogEnd);
  // The heading moves on although the entry does not: this shows that the later paragraphs really
  // were read and classified before the end was thrown.
  EXPECT_EQ(catalog.current_heading, "Fiction");
  EXPECT_EQ(entry_lines(catalog.entry), shown);
  EXPECT_EQ(catalog.entry.text, "sequel to z (rc 9). ");
  EXPECT_EQ(catalog.entry.field(field::kSequel), "RC 9");
  EXPECT_EQ(catalog.entry.annotation_start, 5);
  EXPECT_EQ(catalog.entry_number, 1);
}

TEST(CollectEntry, CtrlZInTheMiddleEndsTheCatalogue) {
  CatalogState catalog = begun_catalog(testing::fixture_bytes("ctrl_z_middle.txt"));
  const Config config = config_with({});
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.entry.field(field::kNumber), "RC 50001");
  EXPECT_THROW(parse_next_entry(catalog, config), CatalogEnd);
  // The exception leaves the last entry current, so a caller that catches CatalogEnd can go on
  // showing it.
  EXPECT_EQ(catalog.entry.field(field::kNumber), "RC 50001");
  EXPECT_EQ(entry_lines(catalog.entry),
            (Lines{"Before the End RC 50001", "by Early Bird", "Read by Dawn", "1 cassette"}));
}

// What one classified paragraph leaves behind.
struct Outcome {
  // The cases fill this by position, and the four strings share a type: swapping two of them would
  // compile and quietly compare the wrong texts. An empty status or pending text means that the
  // paragraph set none.
  std::string heading, category, status, pending;
  bool heading_changed;
  Lines lines;
};

// The lines come in as an argument because collect_lines returns them; the other values are read
// from the catalogue state.
void expect_outcome(const CatalogState& catalog, const Lines& lines, const Outcome& expected) {
  EXPECT_EQ(lines, expected.lines);
  EXPECT_EQ(catalog.current_heading, expected.heading);
  EXPECT_EQ(catalog.current_category, expected.category);
  EXPECT_EQ(catalog.status_text, expected.status);
  EXPECT_EQ(catalog.pending_status_text, expected.pending);
  EXPECT_EQ(catalog.heading_changed, expected.heading_changed);
}

struct ClassifyCase {
  const char* name;
  bool cassette;
  Lines headings;
  Lines subtitles;
  std::string paragraph;  // lines, without the closing blank line
  Outcome outcome;
};

class ClassifyCases : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyCases, RecognisesHeadingAndCategoryLines) {
  const ClassifyCase& c = GetParam();
  // The first line end finishes the paragraph's last line and the second is the blank line that
  // closes it. Without the blank line the paragraph would count as unfinished and the call would
  // end in CatalogEnd.
  CatalogState catalog = begun_catalog((c.cassette ? kCassetteHeader : kTopicHeader) + c.paragraph + "\n\n");
  // Set by hand so that a value left alone can be told from one that was cleared or replaced. They
  // also show how the status text is joined: a new heading Fiction gives "Fiction Old Category".
  catalog.current_heading = "Old Heading";
  catalog.current_category = "Old Category";
  const Config config = config_with(c.headings, c.subtitles);
  const Lines lines = collect_lines(catalog, config);
  expect_outcome(catalog, lines, c.outcome);
}

// The position in this list decides the kind in a topic catalogue: items 1 to 5 are headings and
// items from 6 on are categories. Reference is the last heading and Mysteries the first category,
// so reordering the list changes what the cases expect.
const Lines kTopicList{"Fiction", "Nonfiction", "Biography", "Poetry", "Reference", "Mysteries", "Westerns"};
// In a cassette catalogue only the first two items are headings. Mystery stands third and is
// recognised through the subtitles instead.
const Lines kCassetteList{"FICTION", "NONFICTION", "Mystery"};
// The subtitles are searched as one text joined without a separator, "MysteryRomance", ignoring
// case. That is why "yrom", which crosses the join, and "mance" both count as categories below.
const Lines kSubtitles{"Mystery", "Romance"};

// A match on the first line sets the status text and the flag at once; on the last line it is held
// back as pending and the flag stays false. The last line is not looked at once the first has
// matched, so Westerns stays in the entry there. A pair of underscores is stripped before
// comparing, which turns "__" into an empty name: it equals a missing item among the first five,
// giving an empty heading with three items but no match with five. Bytes 0x82 and 0x90 count as
// one letter; 0xA0 and 0xB5 do not.
INSTANTIATE_TEST_SUITE_P(
    Topic, ClassifyCases,
    ::testing::Values(
        ClassifyCase{"UnderscoredHeadingAlone",
                     false,
                     kTopicList,
                     {},
                     "_FICTION_",
                     {"FICTION", "Old Category", "FICTION Old Category", "", true, {}}},
        ClassifyCase{"HeadingWithoutUnderscores",
                     false,
                     kTopicList,
                     {},
                     "nonfiction",
                     {"nonfiction", "Old Category", "nonfiction Old Category", "", true, {}}},
        ClassifyCase{"ItemFiveIsAHeading",
                     false,
                     kTopicList,
                     {},
                     "Reference",
                     {"Reference", "Old Category", "Reference Old Category", "", true, {}}},
        ClassifyCase{"ItemSixIsACategory",
                     false,
                     kTopicList,
                     {},
                     "_Mysteries_",
                     {"Old Heading", "Mysteries", "Old Heading Mysteries", "", true, {}}},
        ClassifyCase{"HeadingOnFirstLineIsRemoved",
                     false,
                     kTopicList,
                     {},
                     "Fiction\nA Book RC 1\nby X\nRead by Y\nnote",
                     {"Fiction",
                      "Old Category",
                      "Fiction Old Category",
                      "",
                      true,
                      {"A Book RC 1", "by X", "Read by Y", "note"}}},
        ClassifyCase{"CategoryOnLastLineIsHeldBack",
                     false,
                     kTopicList,
                     {},
                     "A Book RC 1\nby X\nWesterns",
                     {"Old Heading", "Westerns", "", "Old Heading Westerns", false, {"A Book RC 1", "by X"}}},
        ClassifyCase{"HeadingOnLastLineIsHeldBack",
                     false,
                     kTopicList,
                     {},
                     "A Book RC 1\nby X\n_Poetry_",
                     {"Poetry", "Old Category", "", "Poetry Old Category", false, {"A Book RC 1", "by X"}}},
        ClassifyCase{"FirstLineWinsOverLastLine",
                     false,
                     kTopicList,
                     {},
                     "Fiction\nA Book RC 1\nby X\nWesterns",
                     {"Fiction",
                      "Old Category",
                      "Fiction Old Category",
                      "",
                      true,
                      {"A Book RC 1", "by X", "Westerns"}}},
        ClassifyCase{"OneSidedUnderscoreIsNotRemoved",
                     false,
                     kTopicList,
                     {},
                     "_Fiction\nx",
                     {"Old Heading", "Old Category", "", "", false, {"_Fiction", "x"}}},
        ClassifyCase{"CaseIgnoredForCodePage437Letters",
                     false,
                     {"\x82tudes"},
                     {},
                     "_\x90TUDES_",
                     {"\x90TUDES", "Old Category", "\x90TUDES Old Category", "", true, {}}},
        ClassifyCase{"OtherAccentsAreNotFolded",
                     false,
                     {"\xa0tudes"},
                     {},
                     "\xb5TUDES",
                     {"Old Heading", "Old Category", "", "", false, {"\xb5TUDES"}}},
        ClassifyCase{"DoubleUnderscoreMatchesAMissingItem",
                     false,
                     {"Fiction", "Poetry", "Art"},
                     {},
                     "__",
                     {"", "Old Category", " Old Category", "", true, {}}},
        ClassifyCase{"DoubleUnderscoreWithFiveItemsIsText",
                     false,
                     {"Fiction", "Poetry", "Art", "Music", "Drama"},
                     {},
                     "__\nx",
                     {"Old Heading", "Old Category", "", "", false, {"__", "x"}}},
        ClassifyCase{"SingleUnderscoreIsComparedAsItStands",
                     false,
                     {"_", "Poetry"},
                     {},
                     "_",
                     {"_", "Old Category", "_ Old Category", "", true, {}}},
        ClassifyCase{"SingleUnderscoreDoesNotMatchMissingItem",
                     false,
                     {"Fiction"},
                     {},
                     "_\nx",
                     {"Old Heading", "Old Category", "", "", false, {"_", "x"}}},
        ClassifyCase{"LastItemIsCompared",
                     false,
                     {"a", "b", "c", "d", "e", "f", "Poetry"},
                     {},
                     "Poetry",
                     {"Old Heading", "Poetry", "Old Heading Poetry", "", true, {}}},
        ClassifyCase{"EarlierHeadingItemWinsOverLaterCategory",
                     false,
                     {"a", "Westerns", "c", "d", "e", "Westerns"},
                     {},
                     "WESTERNS",
                     {"WESTERNS", "Old Category", "WESTERNS Old Category", "", true, {}}},
        ClassifyCase{"CassetteSubtitlesAreNotUsedInTopicCatalogues",
                     false,
                     kTopicList,
                     kSubtitles,
                     "Romance\nx",
                     {"Old Heading", "Old Category", "", "", false, {"Romance", "x"}}}),
    testing::CaseName());

// Underscores are not stripped here, and the place of a subtitle decides what happens to it. On
// the first line, alone or not, it sets the category and stays in the entry; on the last line it
// is removed and its status text held back. "MysteryRomanceX" has 15 bytes against the 14 of the
// joined subtitles, so it cannot be part of them.
INSTANTIATE_TEST_SUITE_P(
    Cassette, ClassifyCases,
    ::testing::Values(
        ClassifyCase{"HeadingItemOneOrTwo",
                     true,
                     kCassetteList,
                     kSubtitles,
                     "nonfiction",
                     {"nonfiction", "Old Category", "nonfiction Old Category", "", true, {}}},
        ClassifyCase{"HeadingItemThreeIsNotAHeading",
                     true,
                     {"FICTION", "NONFICTION", "POETRY"},
                     {},
                     "POETRY\nx",
                     {"Old Heading", "Old Category", "", "", false, {"POETRY", "x"}}},
        ClassifyCase{"UnderscoresAreKept",
                     true,
                     kCassetteList,
                     kSubtitles,
                     "_FICTION_",
                     {"Old Heading", "Old Category", "", "", false, {"_FICTION_"}}},
        ClassifyCase{"SubtitleAloneStaysInPlace",
                     true,
                     kCassetteList,
                     kSubtitles,
                     "Mystery",
                     {"Old Heading", "Mystery", "Old Heading Mystery", "", true, {"Mystery"}}},
        ClassifyCase{"SubtitleSpanningTwoSubtitles",
                     true,
                     kCassetteList,
                     kSubtitles,
                     "yrom",
                     {"Old Heading", "yrom", "Old Heading yrom", "", true, {"yrom"}}},
        ClassifyCase{
            "SubtitleOnFirstLineStaysInTheEntry",
            true,
            kCassetteList,
            kSubtitles,
            "ROMANCE\nLove RC 5\nby Z",
            {"Old Heading", "ROMANCE", "Old Heading ROMANCE", "", true, {"ROMANCE", "Love RC 5", "by Z"}}},
        ClassifyCase{"SubtitleOnLastLineIsRemoved",
                     true,
                     kCassetteList,
                     kSubtitles,
                     "Love RC 5\nby Z\nmance",
                     {"Old Heading", "mance", "", "Old Heading mance", false, {"Love RC 5", "by Z"}}},
        ClassifyCase{"NoSubtitlesNoCategory",
                     true,
                     kCassetteList,
                     {},
                     "Mystery\nx",
                     {"Old Heading", "Old Category", "", "", false, {"Mystery", "x"}}},
        ClassifyCase{"LongerThanTheSubtitles",
                     true,
                     kCassetteList,
                     kSubtitles,
                     "MysteryRomanceX\nx",
                     {"Old Heading", "Old Category", "", "", false, {"MysteryRomanceX", "x"}}}),
    testing::CaseName());

// The held-back status text reaches the status line at the next heading on a first line.
TEST(Classify, HeldBackStatusTextIsShownAtTheNextFirstLineHeading) {
  CatalogState catalog = begun_catalog(testing::fixture_bytes("topics_comma_lf.txt"));
  const Config config = config_with(kTopicList);
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.status_text, "Fiction Mysteries");
  // Cleared so that the check after the second entry proves that a held-back text does not raise
  // the flag.
  catalog.heading_changed = false;  // the status line was drawn
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.entry.field(field::kTitle), "The Thief");
  EXPECT_EQ(catalog.current_category, "Westerns");
  // The category is already Westerns, but it came from the last line of this entry and applies to
  // what follows, so the status line keeps the old text.
  EXPECT_EQ(catalog.status_text, "Fiction Mysteries");
  EXPECT_EQ(catalog.pending_status_text, "Fiction Westerns");
  EXPECT_FALSE(catalog.heading_changed);
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.current_heading, "Nonfiction");
  // The held-back text is used in place of the new heading's own: current_heading is Nonfiction
  // while the status line shows "Fiction Westerns". Using it empties the pending text, so it is
  // shown once.
  EXPECT_EQ(catalog.status_text, "Fiction Westerns");
  EXPECT_EQ(catalog.pending_status_text, "");
  EXPECT_TRUE(catalog.heading_changed);
}

// A subtitle kept in place neither uses nor clears the held-back text.
TEST(Classify, CassetteSubtitleLeavesTheHeldBackTextForTheNextHeading) {
  // Three paragraphs, one for each step: a subtitle on a last line fills the pending text, a
  // subtitle alone passes it by, and a heading uses it up.
  CatalogState catalog = begun_catalog(kCassetteHeader + "A RC 1\nby Z\nMystery\n\nRomance\n\nFICTION\n\n");
  const Config config = config_with(kCassetteList, kSubtitles);
  collect_entry(catalog, config);
  // No heading has been read yet, so the text is an empty heading, the joining space and the
  // category.
  EXPECT_EQ(catalog.pending_status_text, " Mystery");
  collect_entry(catalog, config);
  EXPECT_EQ(catalog.status_text, " Romance");
  EXPECT_EQ(catalog.pending_status_text, " Mystery");
  collect_entry(catalog, config);
  // Romance is the current category by now, yet the older pending text wins over it at the
  // heading.
  EXPECT_EQ(catalog.status_text, " Mystery");
  EXPECT_EQ(catalog.pending_status_text, "");
}

TEST(Classify, ListChangesTakeEffectAtTheNextParagraph) {
  // The same paragraph twice, so only the change to the list can explain a different result.
  CatalogState catalog = begun_catalog(kTopicHeader + "Drama\n\nDrama\n\n");
  Config config = config_with({"Fiction"});
  collect_entry(catalog, config);
  EXPECT_EQ(catalog.current_heading, "");
  config.headings.push_back("Drama");
  // The list is edited inside the Config object that collect_entry already used, and the change is
  // announced before the next call.
  config.lists_changed();
  collect_entry(catalog, config);
  EXPECT_EQ(catalog.current_heading, "Drama");
}

// Names such as "Topic number 1" and "Topic number 10" begin alike, so an item has to match as a
// whole line, not as a beginning.
TEST(Classify, TwoHundredItemsAreAllFound) {
  Lines headings;
  for (int i = 1; i <= 200; ++i) headings.push_back("Topic number " + std::to_string(i));
  std::string body;
  for (int i = 1; i <= 200; ++i) body += "_TOPIC NUMBER " + std::to_string(i) + "_\n\n";
  CatalogState catalog = begun_catalog(kTopicHeader + body);
  const Config config = config_with(headings);
  for (int i = 1; i <= 200; ++i) {
    collect_entry(catalog, config);
    const std::string expected = "TOPIC NUMBER " + std::to_string(i);
    // Items 1 to 5 arrive as headings and 6 to 200 as categories. The stored text has the
    // catalogue's spelling, here upper case, not that of the configured list.
    EXPECT_EQ(i <= 5 ? catalog.current_heading : catalog.current_category, expected);
  }
}

// The subtitle index against a plain substring search, on texts with many repeats.
TEST(SubstringIndex, AgreesWithAPlainSearch) {
  // A fixed seed makes a failing round repeat on the next run.
  std::mt19937 random(12345);
  for (int round = 0; round < 40; ++round) {
    std::string text;
    // Lengths run from 0 to 59, so the empty text is covered and needles are sometimes longer than
    // the text.
    const int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) text += static_cast<char>("abc\x9a"[random() % 4]);
    SubstringIndex index;
    index.build(text);
    for (int trial = 0; trial < 200; ++trial) {
      std::string needle;
      // Needles have 1 to 8 bytes; an empty one is never asked for.
      const int size = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < size; ++i) needle += static_cast<char>("abc\x9a"[random() % 4]);
      EXPECT_EQ(index.contains(needle), text.find(needle) != std::string::npos)
          << "text " << text << " needle " << needle;
    }
    // Takes a piece at every start, 1 to 7 bytes long and cut short at the end of the text, so no
    // position can be missing from the index.
    for (std::size_t from = 0; from < text.size(); ++from) {
      EXPECT_TRUE(index.contains(std::string_view(text).substr(from, 1 + from % 7)));
    }
  }
}

// Longer texts over small alphabets (long repeats, the hard case for suffix sorting), with
// bytes 0 and 255, and the upper-case fold: every answer against a plain search.
TEST(SubstringIndex, AgreesWithAPlainSearchOnLongRepetitiveTexts) {
  std::mt19937 random(2026);
  // The third alphabet needs its explicit length: built from the bare literal, the string would
  // stop at the zero byte after "a".
  const std::vector<std::string> alphabets = {"a", "ab", std::string("a\0\xff", 3), "aAbB\x81\x9a"};
  ByteFold upper{};
  for (std::size_t b = 0; b < upper.size(); ++b) {
    // Only the ASCII letters fold, 'a' (97) to 'A' (65). Every other byte maps to itself, so 0x81
    // and 0x9A stay as they are.
    upper[b] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 32 : b);
  }
  for (int round = 0; round < 60; ++round) {
    const std::string& alphabet = alphabets[static_cast<std::size_t>(round) % alphabets.size()];
    std::string text;
    const int length = 1 + static_cast<int>(random() % 3000);
    // Runs and copies of earlier pieces, so that suffixes share long beginnings.
    while (static_cast<int>(text.size()) < length) {
      // About one step in three copies up to 199 bytes from an earlier place, which builds long
      // repeats; the others add a run of 1 to 5 equal bytes. An empty text has nothing to copy,
      // hence the first test.
      if (!text.empty() && random() % 3 == 0) {
        const std::size_t from = random() % text.size();
        text += text.substr(from, random() % 200);
      } else {
        text += std::string(1 + random() % 5, alphabet[random() % alphabet.size()]);
      }
    }
    // The alphabet goes by round % 4 and the fold by round % 2, so "ab" and the mixed-case
    // alphabet run folded, the other two unfolded. Adding an alphabet changes this pairing.
    const bool folded = round % 2 == 1;
    SubstringIndex index;
    index.build(text, folded ? &upper : nullptr);
    // The plain search works on a folded copy. The text given to build() stays unchanged, because
    // the index reads it in place while it answers.
    std::string plain = text;
    if (folded)
      for (char& c : plain) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
    for (int trial = 0; trial < 300; ++trial) {
      std::string needle;
      // Even trials cut the needle from the text, so it is there; every second one of those then
      // gets a new last byte, which makes near misses that fail only at their end. Odd trials draw
      // 1 to 12 random bytes.
      if (trial % 2 == 0) {
        const std::size_t from = random() % text.size();
        needle = text.substr(from, 1 + random() % 40);
        if (trial % 4 == 0 && !needle.empty()) needle.back() = alphabet[random() % alphabet.size()];
      } else {
        const int size = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < size; ++i) needle += alphabet[random() % alphabet.size()];
      }
      // The index gets the needle as drawn and must fold it itself; only the plain search gets it
      // folded beforehand.
      std::string wanted = needle;
      if (folded)
        for (char& c : wanted) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
      ASSERT_EQ(index.contains(needle), plain.find(wanted) != std::string::npos)
          << "round " << round << " text size " << text.size() << " needle size " << needle.size();
    }
    // The two limits of length: the whole text is a match, and one byte more cannot be, whatever
    // that byte is.
    EXPECT_TRUE(index.contains(text));
    EXPECT_FALSE(index.contains(text + alphabet.substr(0, 1)));
  }
}

// Texts past the size where byte triples get their own table, over small alphabets so that
// every needle of one to nine bytes is often there and often not, at every distance from the
// sorted starts: every answer against a plain search, folded and not.
TEST(SubstringIndex, LongTextsAgreeWithAPlainSearchAtEveryOffset) {
  std::mt19937 random(99);
  ByteFold upper{};
  for (std::size_t b = 0; b < upper.size(); ++b) {
    upper[b] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 32 : b);
  }
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  // With every byte, far more than 65535 distinct four-byte blocks: names of four bytes.
  const std::vector<std::string> alphabets = {"ab", std::string("aB\0\xff", 4), "abcdefgh", every_byte};
  // Two rounds for each alphabet: round / 2 picks it and the odd round folds, so all four run both
  // ways.
  for (std::size_t round = 0; round < 2 * alphabets.size(); ++round) {
    const std::string& alphabet = alphabets[round / 2];
    const bool folded = round % 2 == 1;
    std::string text;
    // Up to 4 extra bytes give lengths of every remainder when divided by 4, which matters for an
    // index that stores a start for every fourth byte. The full alphabet gets 320 KB, 327680 bytes
    // or 81920 blocks of four, enough to go past 65535 distinct ones.
    const std::size_t length = (alphabet.size() == 256 ? 320 : 70) * 1024 + random() % 5;
    while (text.size() < length) text += alphabet[random() % alphabet.size()];
    SubstringIndex index;
    index.build(text, folded ? &upper : nullptr);
    std::string plain = text;
    if (folded)
      for (char& c : plain) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
    for (int trial = 0; trial < 3000; ++trial) {
      std::string needle;
      // One to nine bytes covers needles shorter than a block of four, of one block, and of two
      // blocks with a byte over.
      const std::size_t size = 1 + random() % 9;
      if (trial % 3 == 0) {
        needle = text.substr(random() % text.size(), size);  // there, at any offset
      } else {
        for (std::size_t i = 0; i < size; ++i) needle += alphabet[random() % alphabet.size()];
      }
      std::string wanted = needle;
      if (folded)
        for (char& c : wanted) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
      ASSERT_EQ(index.contains(needle), plain.find(wanted) != std::string::npos)
          << "round " << round << " needle size " << needle.size();
    }
    // The last three bytes are fewer than a block, so they test the handling of the text's end.
    EXPECT_TRUE(index.contains(text.substr(text.size() - 3)));
    EXPECT_FALSE(index.contains(text + text.substr(0, 1)));
  }
}

// A very long subtitle item (once 30 MB took gigabytes): the index reads the subtitle text where
// the configuration keeps it and holds one byte per byte of it besides a fixed part of about
// 2 MB, whatever the text looks like; answers stay right at both ends and across the middle.
TEST(SubstringIndex, HoldsOneByteForEachByteOfText) {
  constexpr std::size_t kSize = 2 * 1024 * 1024;
  constexpr std::size_t kFixedPart = (1u << 24) / 8 + 96 * 1024;
  std::mt19937 random(7);
  std::string varied;
  while (varied.size() < 2 * kSize) varied += "Subtitle " + std::to_string(random() % 100000) + " ";
  // Two opposite texts: one of many different numbers and one of a single repeated letter. Both
  // must stay within the same limit, so the size cannot depend on the content.
  for (const std::string& pattern : {varied, std::string(2 * kSize, 'a')}) {
    std::size_t held[2] = {};
    for (const std::size_t size : {kSize, 2 * kSize}) {
      const std::string text = pattern.substr(0, size);
      Config config = config_with({"FICTION"}, {text});
      // Declared after config and so destroyed before it, which keeps the subtitle text alive for
      // as long as the matcher reads it.
      HeadingMatcher matcher;
      matcher.refresh(config);
      // Slot 0 holds the size for 2 MB of text and slot 1 for 4 MB. Subtracting them below cancels
      // the fixed part: 2097152 more bytes of text need 524288 more starts of 4 bytes, again
      // 2097152.
      held[size / kSize - 1] = matcher.subtitle_index_bytes();
      EXPECT_LE(matcher.subtitle_index_bytes(), size + kFixedPart);
      EXPECT_TRUE(matcher.in_subtitle_text(text.substr(size / 2, 30)));
      EXPECT_TRUE(matcher.in_subtitle_text(text.substr(size - 50)));
      EXPECT_TRUE(matcher.in_subtitle_text(text.substr(0, 7)));
      // Neither text contains "!", so this needle matches up to the very end of the text and fails
      // on the byte beyond it.
      EXPECT_FALSE(matcher.in_subtitle_text(text.substr(size - 50) + "!"));
    }
    // The part that grows with the text: one 32-bit start for every fourth byte.
    EXPECT_EQ(held[1] - held[0], kSize);
  }
}

// The index reads the configuration's subtitle text in place: when that text grows (and so may
// move), the next refresh rebuilds, and the added piece is found joined to the old one.
TEST(Classify, SubtitleTextThatGrowsIsIndexedAnew) {
  Config config = config_with({"FICTION"}, {"Westerns"});
  HeadingMatcher matcher;
  matcher.refresh(config);
  // With Westerns alone the text ends after "rns". The needle runs on into the next item, so it
  // can be found only once that item has been joined.
  EXPECT_FALSE(matcher.in_subtitle_text("RNSHUMOR"));
  config.subtitles.push_back("Humor and Satire of the Long Road Home");
  // The list and the joined text are separate members, so the test has to extend both by hand to
  // keep them in step.
  config.subtitle_text += config.subtitles.back();
  // Asks the string to give up spare room, which may move its bytes to another address. After that
  // the index must not be used until refresh() has run again.
  config.subtitle_text.shrink_to_fit();
  // lists_changed() is not called in this test, so refresh() has to notice the longer text by
  // itself.
  matcher.refresh(config);
  EXPECT_TRUE(matcher.in_subtitle_text("rnshumor"));
  // The two needles check the new end of the text: "ROAD HOME" is its last piece, and one more
  // letter runs past it.
  EXPECT_TRUE(matcher.in_subtitle_text("ROAD HOME"));
  EXPECT_FALSE(matcher.in_subtitle_text("ROAD HOMES"));
}

}  // namespace
}  // namespace qvl
