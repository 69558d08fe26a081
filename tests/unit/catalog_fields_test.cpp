// Splitting a paragraph into fields, for entries of the cassette years (the record marker " RC ")
// and of the digital years (DB, DBC, TB and TBC numbers, under the entry rules the catalogue start
// chooses for such an issue): one table of cases, each checked for
// the same seven things (book number, title, author, narrator, the line after the narrator with
// the issue suffix, where the annotation starts and where it ends) and for the entry counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog_support.h"

namespace qvl {
namespace {

template <class Case>
requires requires(const Case& c) { c.name; }
// Without this overload gtest would show a failing case as raw bytes. It is picked for types of
// this namespace that have a name member.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

using testing::config_with;
using testing::set_paragraph;
using testing::topic_state;
using Lines = std::vector<std::string>;

// The expected values hold the text after splitting: the title without the number, the author
// without "by " and the narrator without a leading "Read by" or "Narrated by".
struct Fields {
  std::string number, title, author, narrator, cassette;
  // Both are line numbers counted from one, and the end is included. A start greater than the end
  // means that there is no annotation, as with 5 and 2 for a paragraph of two lines.
  int annotation_start, annotation_end;
};

// The cases fill this by position, and the first five expected values are all strings. Two of them
// swapped would still compile and show up only as a failing check.
struct FieldsCase {
  const char* name;
  EntryRules rules;  // as the catalogue start chose them for the issue
  Lines lines;
  Fields fields;
};

class FieldsCases : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(FieldsCases, SplitTheParagraphIntoFields) {
  const FieldsCase& c = GetParam();
  CatalogState catalog = topic_state();
  // The rules are set directly on the state, so a case needs no issue start to be read first. The
  // same line can split differently under each: a bare name after the number line is an author
  // only under the digital rules.
  catalog.entry_rules = c.rules;
  // Starting from 4 rather than zero shows that the count is raised by one and not set to one.
  catalog.entry_number = 4;
  set_paragraph(catalog.entry, c.lines);
  // Reference parsing stays off here, so the annotation is only located by its line numbers.
  extract_fields(catalog, config_with({}));
  // Stops the case at once if no entry was recognised, since the fields would then not come from
  // this paragraph.
  ASSERT_EQ(catalog.entry_parsed, 1);
  EXPECT_EQ(catalog.entry_number, 5);
  const Entry& entry = catalog.entry;
  // Under the record marker the number runs to the end of its line, so "RC 12345 and more words"
  // is kept whole. The digital rules keep the number alone, spaced as written: "DB81240" stays
  // closed up. A number split over two lines is joined by one space. "RC 40101 on cassette" is
  // passed over because words follow it, and the "TB" in "A Doctor Fights TB" because no digits
  // do.
  EXPECT_EQ(entry.field(field::kNumber), c.fields.number);
  // The title is everything before the number, with wrapped lines joined by one space: "One",
  // "Two", "Three RC 7" gives "One Two Three". The marker takes a single space, so "Title   RC 1"
  // leaves two at the end of the title. A number at the very start leaves the title empty.
  EXPECT_EQ(entry.field(field::kTitle), c.fields.title);
  // Only a small "by " with its space marks an author. "By Jane Smith" and "byline" fall through
  // to the narrator, and the lines below move up one field. The digital rules also accept a bare
  // line that looks like a name. Digits, a sentence, a label with a colon, a narrator's prefix,
  // too great a length or a lack of letters rule it out, yet the full stops in "Tolkien, J. R. R."
  // do not. An entry with an RC number gets no bare author even there.
  EXPECT_EQ(entry.field(field::kAuthor), c.fields.author);
  // Prefixes are removed one after another and in either case, so "narrated by read by Jo" ends as
  // "Jo" and "Narrated Jane Smith" loses its first word. Text with no known prefix, such as
  // "Reader: Jo", is kept whole.
  EXPECT_EQ(entry.field(field::kNarrator), c.fields.narrator);
  // This is normally the line after the narrator. A reading time on the number line takes its
  // place: "DB 81388 4 hours, 58 minutes" fills the field, and the line after the narrator then
  // already belongs to the annotation.
  EXPECT_EQ(entry.field(field::kCassette), c.fields.cassette);
  EXPECT_EQ(entry.annotation_start, c.fields.annotation_start);
  // This is the last line of the paragraph unless a digital entry closes by repeating its number.
  // Spaces do not matter in that comparison, so "DB 81240 A Ledger" closes the entry "DB81240" and
  // the end moves from 6 to 5. The whole number must match: "DB123" does not close "DB 12". The
  // repeated line may wrap, so with two more lines after it all three are dropped, but with four
  // lines after it, it is annotation and the end stays at 9.
  EXPECT_EQ(entry.annotation_end, c.fields.annotation_end);
}

// Taken from the header that the test state carries, so the expected text follows that state if
// its issue changes.
const std::string kSuffix = " TBT " + topic_state().issue_header[2];

// The first group uses the record marker and the second the digital rules. Several cases come in
// pairs that differ in one point, such as "By Jane Smith" under both rules, or a repeated number
// near the end and one far from it. A change to one rule should therefore be checked against its
// partner too. Each expected line number counts the lines as listed in the case, including links
// and closing lines that end up in no field.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldsCases,
    ::testing::Values(
        // The cassette years: the record marker " RC " within the first three lines.
        FieldsCase{
            "WholeEntry",
            EntryRules::RecordMarker,
            {"The Long Road Home RC 12345", "by Jane Smith", "Read by John Doe", "1 cassette", "A walk home.",
             "2019."},
            {"RC 12345", "The Long Road Home", "Jane Smith", "John Doe", "1 cassette" + kSuffix, 5, 6}},
        FieldsCase{"TitleOverTwoLines",
                   EntryRules::RecordMarker,
                   {"The Long", "Road Home RC 12345", "by Jane Smith"},
                   {"RC 12345", "The Long Road Home", "Jane Smith", "", kSuffix, 6, 3}},
        FieldsCase{"MarkerSplitOverTwoLines",
                   EntryRules::RecordMarker,
                   {"A Title RC", "12345", "by Jane Smith", "Reader"},
                   {"RC 12345", "A Title", "Jane Smith", "Reader", kSuffix, 6, 4}},
        FieldsCase{"MarkerOnTheThirdLine",
                   EntryRules::RecordMarker,
                   {"One", "Two", "Three RC 7", "by A", "N", "C", "x"},
                   {"RC 7", "One Two Three", "A", "N", "C" + kSuffix, 7, 7}},
        FieldsCase{"NumberLineGoesOn",
                   EntryRules::RecordMarker,
                   {"Title RC 12345 and more words", "by A"},
                   {"RC 12345 and more words", "Title", "A", "", kSuffix, 5, 2}},
        FieldsCase{"MarkerAtTheStart",
                   EntryRules::RecordMarker,
                   {"RC 12345", "by A"},
                   {"RC 12345", "", "A", "", kSuffix, 5, 2}},
        FieldsCase{"TitleKeepsTrailingSpacesBeforeAWideGap",
                   EntryRules::RecordMarker,
                   {"Title   RC 1", "by A"},
                   {"RC 1", "Title  ", "A", "", kSuffix, 5, 2}},
        FieldsCase{"TwoLineParagraph",
                   EntryRules::RecordMarker,
                   {"Title RC 1", "by A"},
                   {"RC 1", "Title", "A", "", kSuffix, 5, 2}},
        FieldsCase{"CapitalByIsNoAuthor",
                   EntryRules::RecordMarker,
                   {"Title RC 1", "By Jane Smith", "1 cassette", "note"},
                   {"RC 1", "Title", "", "By Jane Smith", "1 cassette" + kSuffix, 4, 4}},
        FieldsCase{"ByWithoutSpaceIsNoAuthor",
                   EntryRules::RecordMarker,
                   {"Title RC 1", "byline", "C"},
                   {"RC 1", "Title", "", "byline", "C" + kSuffix, 4, 3}},
        FieldsCase{"ReadBy",
                   EntryRules::RecordMarker,
                   {"T RC 1", "by A", "Read by Jane Smith"},
                   {"RC 1", "T", "A", "Jane Smith", kSuffix, 5, 3}},
        FieldsCase{"NarratedByCapitals",
                   EntryRules::RecordMarker,
                   {"T RC 1", "by A", "NARRATED BY Jane Smith"},
                   {"RC 1", "T", "A", "Jane Smith", kSuffix, 5, 3}},
        FieldsCase{"Narrated",
                   EntryRules::RecordMarker,
                   {"T RC 1", "by A", "Narrated Jane Smith"},
                   {"RC 1", "T", "A", "Jane Smith", kSuffix, 5, 3}},
        FieldsCase{"PrefixesRemovedInSequence",
                   EntryRules::RecordMarker,
                   {"T RC 1", "by A", "narrated by read by Jo"},
                   {"RC 1", "T", "A", "Jo", kSuffix, 5, 3}},
        FieldsCase{"OtherNarratorTextKept",
                   EntryRules::RecordMarker,
                   {"T RC 1", "by A", "Reader: Jo"},
                   {"RC 1", "T", "A", "Reader: Jo", kSuffix, 5, 3}},
        FieldsCase{"NarratorWithoutAuthor",
                   EntryRules::RecordMarker,
                   {"T RC 1", "Narrated by Jo", "2 cassettes", "a"},
                   {"RC 1", "T", "", "Jo", "2 cassettes" + kSuffix, 4, 4}},
        // The digital years: the entry rules of an issue whose entries carry DB, DBC, TB and TBC
        // numbers.
        FieldsCase{"DigitalWholeEntry",
                   EntryRules::DigitalNumbers,
                   {"The Lantern Keeper's Daughter DB 81234", "by Wendell Faraday", "Read by Lorna Petch",
                    "10 hours, 4 minutes", "On a storm-bound island."},
                   {"DB 81234", "The Lantern Keeper's Daughter", "Wendell Faraday", "Lorna Petch",
                    "10 hours, 4 minutes" + kSuffix, 5, 5}},
        FieldsCase{"DigitalBareAuthorAndRepeatedNumberLine",
                   EntryRules::DigitalNumbers,
                   {"A Ledger DB81240", "Imogen Castellane", "Narrated by Felix Oduya", "7 hours, 12 minutes",
                    "An accountant.", "DB 81240 A Ledger"},
                   {"DB81240", "A Ledger", "Imogen Castellane", "Felix Oduya",
                    "7 hours, 12 minutes" + kSuffix, 5, 5}},
        FieldsCase{"DigitalReadingTimeOnTheNumberLine",
                   EntryRules::DigitalNumbers,
                   {"When the River Froze DB 81388 4 hours, 58 minutes", "by Tomas Reyes",
                    "Read by Imogen Sato", "The winter of 1856.", "DB81388 When the River Froze"},
                   {"DB 81388", "When the River Froze", "Tomas Reyes", "Imogen Sato",
                    "4 hours, 58 minutes" + kSuffix, 4, 4}},
        FieldsCase{
            "DigitalTitleOverTwoLinesHoldingTb",
            EntryRules::DigitalNumbers,
            {"A Doctor Fights TB", "in the Hills DBC 4410", "by Oren Blackwood", "R", "T"},
            {"DBC 4410", "A Doctor Fights TB in the Hills", "Oren Blackwood", "R", "T" + kSuffix, 6, 5}},
        FieldsCase{"DigitalNumberSplitOverTwoLines",
                   EntryRules::DigitalNumbers,
                   {"A Title DB", "81234", "Ann Author", "R", "T"},
                   {"DB 81234", "A Title", "Ann Author", "R", "T" + kSuffix, 6, 5}},
        FieldsCase{"DigitalInitialsEndANameNotASentence",
                   EntryRules::DigitalNumbers,
                   {"T DB 1", "Tolkien, J. R. R.", "Read by X", "1 hour"},
                   {"DB 1", "T", "Tolkien, J. R. R.", "X", "1 hour" + kSuffix, 5, 4}},
        // Lines that are no name: each becomes the narrator line, as without a "by" line.
        FieldsCase{"DigitalASentenceIsNoName",
                   EntryRules::DigitalNumbers,
                   {"T DB 1", "Commercial audiobook.", "x"},
                   {"DB 1", "T", "", "Commercial audiobook.", "x" + kSuffix, 4, 3}},
        FieldsCase{"DigitalDigitsAreNoName",
                   EntryRules::DigitalNumbers,
                   {"T DB 1", "10 hours, 4 minutes", "x"},
                   {"DB 1", "T", "", "10 hours, 4 minutes", "x" + kSuffix, 4, 3}},
        FieldsCase{"DigitalANarratorLineIsNoName",
                   EntryRules::DigitalNumbers,
                   {"T DB 1", "Read by Lorna Petch", "9 hours"},
                   {"DB 1", "T", "", "Lorna Petch", "9 hours" + kSuffix, 4, 3}},
        FieldsCase{"DigitalALongLineIsNoName",
                   EntryRules::DigitalNumbers,
                   {"T DB 1", "A line far longer than any name of a person", "x"},
                   {"DB 1", "T", "", "A line far longer than any name of a person", "x" + kSuffix, 4, 3}},
        FieldsCase{"DigitalACapitalByLineStaysTheNarratorText",
                   EntryRules::DigitalNumbers,
                   {"T DB 1", "By Jane Smith", "x"},
                   {"DB 1", "T", "", "By Jane Smith", "x" + kSuffix, 4, 3}},
        FieldsCase{"DigitalALabelIsNoName",
                   EntryRules::DigitalNumbers,
                   {"T DB 1", "Narrator: Jo", "x"},
                   {"DB 1", "T", "", "Narrator: Jo", "x" + kSuffix, 4, 3}},
        FieldsCase{"DigitalALineOfNoLettersIsNoName",
                   EntryRules::DigitalNumbers,
                   {"T DB 1", "* * *", "x"},
                   {"DB 1", "T", "", "* * *", "x" + kSuffix, 4, 3}},
        FieldsCase{"DigitalAnotherNumberIsNoRepeatedLine",
                   EntryRules::DigitalNumbers,
                   {"T DB 1", "by A", "R", "C", "DB 2 is its sequel"},
                   {"DB 1", "T", "A", "R", "C" + kSuffix, 5, 5}},
        FieldsCase{"DigitalALongerNumberIsNoRepeatedLine",
                   EntryRules::DigitalNumbers,
                   {"T DB 12", "by A", "R", "C", "DB123 x"},
                   {"DB 12", "T", "A", "R", "C" + kSuffix, 5, 5}},
        // An RC number written with the marker's space splits as in the cassette years (no bare
        // author), but its repeated line closes it as in any issue of the digital years.
        FieldsCase{"DigitalAnRcEntry",
                   EntryRules::DigitalNumbers,
                   {"A Cassette Kept On RC 40101", "Harriet Whitcombe", "Read by X", "2 cassettes",
                    "Still lent.", "RC 40101 A Cassette Kept On"},
                   {"RC 40101", "A Cassette Kept On", "", "Harriet Whitcombe", "Read by X" + kSuffix, 4, 5}},
        // A number that more words follow is prose; the first one that ends its line counts.
        FieldsCase{"DigitalAnRcNumberWithMoreWordsIsProse",
                   EntryRules::DigitalNumbers,
                   {"Title DB 81234", "RC 40101 on cassette", "Harriet Whitcombe", "R"},
                   {"DB 81234", "Title", "", "RC 40101 on cassette", "Harriet Whitcombe" + kSuffix, 4, 4}},
        // The shapes of the web edition saved as text.
        FieldsCase{"DigitalANumberLinkWithItsReadingTime",
                   EntryRules::DigitalNumbers,
                   {"The Lantern Keeper's Daughter DB139182 8 hours 39 minutes", "Wendell Faraday",
                    "Read by Lorna Petch", "Some violence. Commercial audiobook. Bestseller. 2021.",
                    "From publisher.", "DB139182 The Lantern Keeper's Daughter"},
                   {"DB139182", "The Lantern Keeper's Daughter", "Wendell Faraday", "Lorna Petch",
                    "8 hours 39 minutes" + kSuffix, 4, 5}},
        FieldsCase{"DigitalTheNumberOnTheLineAfterTheTitle",
                   EntryRules::DigitalNumbers,
                   {"The Lantern Keeper's Daughter", "DB139182", "by Wendell Faraday",
                    "Narrated by Lorna Petch", "8 hours", "A story."},
                   {"DB139182", "The Lantern Keeper's Daughter", "Wendell Faraday", "Lorna Petch",
                    "8 hours" + kSuffix, 6, 6}},
        FieldsCase{"DigitalAClosingLineWrappedOverTwoLines",
                   EntryRules::DigitalNumbers,
                   {"Coughs and Cures: A Country Doctor Fights TB in the Hill Towns DB 81350",
                    "by Oren Blackwood", "Narrated by Celia Dunmore", "11 hours", "A doctor rides.",
                    "DB81350 Coughs and Cures: A Country Doctor Fights TB in the Hill", "Towns"},
                   {"DB 81350", "Coughs and Cures: A Country Doctor Fights TB in the Hill Towns",
                    "Oren Blackwood", "Celia Dunmore", "11 hours" + kSuffix, 5, 5}},
        FieldsCase{
            "DigitalAClosingLineWrappedOverThreeLines",
            EntryRules::DigitalNumbers,
            {"T DB 7", "by A", "R", "C", "A story.", "DB7 A Very Long", "Title Saved At", "72 Columns"},
            {"DB 7", "T", "A", "R", "C" + kSuffix, 5, 5}},
        FieldsCase{"DigitalDownloadLinksAreNoFieldsNorAnnotation",
                   EntryRules::DigitalNumbers,
                   {"T DB139182", "Download from BARD", "by A", "Read by R", "5 hours", "A story.",
                    "Download DB139182 from BARD.", "DB139182 T", "download from bard"},
                   {"DB139182", "T", "A", "R", "5 hours" + kSuffix, 6, 6}},
        FieldsCase{
            "DigitalAnAnnotationLineOpeningWithTheNumberFarFromTheEndStays",
            EntryRules::DigitalNumbers,
            {"T DB 7", "by A", "R", "C", "DB 7 is read by its author.", "One.", "Two.", "Three.", "Four."},
            {"DB 7", "T", "A", "R", "C" + kSuffix, 5, 9}}),
    testing::CaseName());

}  // namespace
}  // namespace qvl
