// The match tests of the field search and the auto-search, as tables of entries and terms.
#include <gtest/gtest.h>

#include "search/matchers.h"

namespace qvl {
namespace {

Entry entry_with(std::vector<std::pair<int, std::string>> fields, std::string text = {}) {
  Entry entry;
  for (auto& [number, value] : fields) entry.field(number) = std::move(value);
  entry.text = std::move(text);
  return entry;
}

Entry entry_of_lines(std::vector<std::string> lines) {
  Entry entry;
  entry.line_count = static_cast<int>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) entry.lines[i + 1] = std::move(lines[i]);
  entry.annotation_end = entry.line_count;  // as extraction leaves an entry without closing lines
  return entry;
}

TEST(FieldMatcher, EachCategorySearchesItsOwnText) {
  const Entry entry = entry_with({{field::kNumber, "RC 31205"},
                                  {field::kTitle, "The Hobbit"},
                                  {field::kAuthor, "SMITHSON, JANE"},
                                  {field::kNarrator, "Anna Reader"},
                                  {field::kCassette, "cassette line"}},
                                 " the annotation text ");
  struct Case {
    int category;
    std::string term;
    bool found;
  };
  const std::vector<Case> cases = {
      {1, "312", true},        {1, "hobbit", false}, {2, "hobbit", true},    {2, "smith", false},
      {3, "smith", true},      {3, "anna", false},   {4, "anna", true},      {4, "annotation", false},
      {5, "annotation", true}, {5, "hobbit", false}, {1, "cassette", false}, {5, "cassette", false},
  };
  for (const Case& c : cases) {
    FieldMatcher matcher(c.category, c.term);
    EXPECT_EQ(matcher.matches(entry), c.found) << "category " << c.category << " term " << c.term;
  }
}

TEST(FieldMatcher, SubstringAnywhereIgnoringCaseByCodePage437) {
  struct Case {
    std::string text;
    std::string term;
    bool found;
  };
  const std::vector<Case> cases = {
      {"RC 12345", "rc 12", true},  // start
      {"RC 31205", "12", true},     // middle
      {"RC 34512", "12", true},     // end
      {"RC 3456", "12", false},
      {"SMITHSON, JANE", "smith", true},
      {"smithson, jane", "SMITHSON, JANE", true},
      {"M\x84rchen",
       "M\x8E"
       "RCHEN",
       true},  // ä in the text, Ä in the term
      {"M\x8E"
       "RCHEN",
       "m\x84rchen", true},              // and the other way
      {"J\x94rg", "J\x99RG", true},      // ö / Ö
      {"Gar\x87on", "GAR\x80ON", true},  // ç / Ç
      {"Caf\x82", "CAF\x90", true},      // é / É
      {"\x85"
       "la",
       "\xB7"
       "LA",
       false},  // à has no capital in the rule
      {"Stra\xE1"
       "e",
       "STRASSE", false},     // ß stays ß
      {"aAab", "AAB", true},  // the first places to look fail
      {"xAyab", "ab", true},  // a capital comes before the small letter
      {"abaXab", "abx", false},
      {"Tolkien", "TOLKIEN", true},  // the whole text
      {"", "a", false},              // an empty field holds no term
      {"ab", "abc", false},          // a term longer than the text
  };
  for (const Case& c : cases) {
    FieldMatcher matcher(field::kTitle, c.term);
    EXPECT_EQ(matcher.matches(entry_with({{field::kTitle, c.text}})), c.found)
        << "text [" << c.text << "] term [" << c.term << "]";
  }
}

TEST(FieldMatcher, TheSameMatcherServesManyEntries) {
  FieldMatcher matcher(field::kAuthor, "ann");
  EXPECT_TRUE(matcher.matches(entry_with({{field::kAuthor, "Joanna Long-Surname"}})));
  EXPECT_FALSE(matcher.matches(entry_with({{field::kAuthor, "Bob"}})));
  EXPECT_TRUE(matcher.matches(entry_with({{field::kAuthor, "ANN"}})));
}

TEST(AutoSearchMatcher, FirstLineWithAnyTermWinsThenListOrder) {
  const std::vector<std::string> terms = {"term one", "two", "three", "four", "five", "six", "seven"};
  struct Case {
    std::vector<std::string> lines;
    std::optional<std::size_t> hit;  // index into terms
  };
  const std::vector<Case> cases = {
      // Line 2 holds term 7, line 4 term 1: line 2 decides.
      {{"title", "by SEVEN", "read by nobody", "TERM ONE here"}, 6},
      // One line holding terms 2 and 3: the earlier listed wins, whatever the order in the line.
      {{"title", "three and two"}, 1},
      {{"no", "match", "at all"}, std::nullopt},
      {{"the last line has Five"}, 4},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    AutoSearchMatcher matcher(terms);
    EXPECT_EQ(matcher.first_hit(entry_of_lines(c.lines)), c.hit) << ::testing::PrintToString(c.lines);
  }
}

TEST(AutoSearchMatcher, IgnoresCaseAndReadsOnlyTheRawLines) {
  AutoSearchMatcher matcher({"Tolkien", "M\x84rchen"});
  EXPECT_EQ(matcher.first_hit(entry_of_lines({"The Hobbit RC 1", "by TOLKIEN, J. R. R."})), 0u);
  EXPECT_EQ(matcher.first_hit(entry_of_lines({"ALTE M\x8E"
                                              "RCHEN RC 2"})),
            1u);
  Entry fields_only = entry_of_lines({"Some Title RC 3"});
  fields_only.field(field::kAuthor) = "Tolkien";
  fields_only.text = " tolkien ";
  EXPECT_EQ(matcher.first_hit(fields_only), std::nullopt);
  // Slots above the line count keep older text that is not part of the entry.
  Entry stale = entry_of_lines({"Short RC 4"});
  stale.lines[2] = "Tolkien";
  EXPECT_EQ(matcher.first_hit(stale), std::nullopt);
}

}  // namespace
}  // namespace qvl
