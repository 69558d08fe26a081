/*
 * Holds the text helpers to exact answers: lines cut into words, code page 437 case, trimming and
 * conversion, and numbers written out and read back. One table of lines and their expected words
 * drives both word tests, so splitting, counting and picking by position must agree with each
 * other. The remaining tests carry their inputs in place, and no test changes anything another one
 * reads.
 */
#include "text/words.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "text/number_format.h"

namespace qvl::text {
namespace {

struct WordCase {
  const char* name;
  std::string text;
  std::vector<std::string> words;
};

// A row added here is checked by both word tests. The leading-space rows fit one reading: a word
// takes its first character even when that is a space, and the next space ends it, so "  abc"
// gives " " and "abc" while " abc" stays whole.
const std::vector<WordCase> kWordCases = {
    {"empty text", "", {}},
    {"one word", "abc", {"abc"}},
    {"single spaces", "a b c", {"a", "b", "c"}},
    {"runs of spaces between words", "a   b", {"a", "b"}},
    {"trailing spaces add no word", "abc   ", {"abc"}},
    {"spaces only give one space", "   ", {" "}},
    {"one leading space joins the first word", " abc", {" abc"}},
    {"two leading spaces give a word of one space", "  abc", {" ", "abc"}},
    {"slash begins a word", "a/b", {"a", "/b"}},
    {"two slashes", "a//b", {"a", "/", "/b"}},
    {"slash after a space", "a /b", {"a", "/b"}},
    {"lone slash", "/", {"/"}},
    {"lone double quote", "\"", {"\""}},
    {"two double quotes", "\"\"", {"\"\""}},
    {"quoted word keeps quotes, spaces and slashes", "\"a b/c\" d", {"\"a b/c\"", "d"}},
    {"closing quote ends the word", "\"ab\"cd", {"\"ab\"", "cd"}},
    {"quote inside a word begins the next", "ab\"cd\" e", {"ab", "\"cd\"", "e"}},
    {"unclosed quote runs to the end", "\"abc d", {"\"abc d"}},
    {"tab is not a delimiter", "a\tb c", {"a\tb", "c"}},
    {"bookmark line with single and double spaces", "TBT.TXT  12 0  35 7", {"TBT.TXT", "12", "0", "35", "7"}},
    {"options line", "[config] 10110", {"[config]", "10110"}},
    {"options digits glued to the tag", "[config]10110", {"[config]10110"}},
    {"template", "[append] NUMBER TITLE", {"[append]", "NUMBER", "TITLE"}},
};

TEST(WordSplitter, SplitsAsTheRulesSay) {
  for (const WordCase& c : kWordCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string_view> split = split_words(c.text);
    // The views are copied into strings because vectors of different element types have no
    // equality operator.
    EXPECT_EQ(std::vector<std::string>(split.begin(), split.end()), c.words);
    EXPECT_EQ(word_count(c.text), static_cast<int>(c.words.size()));
    // Positions count from 1, hence words[n - 1]; for the empty text the loop does not run.
    for (std::size_t n = 1; n <= c.words.size(); ++n) {
      EXPECT_EQ(word_at(static_cast<int>(n), c.text), c.words[n - 1]) << "word " << n;
    }
  }
}

TEST(WordSplitter, OutOfRangePositionsGiveTheEmptyText) {
  for (const WordCase& c : kWordCases) {
    SCOPED_TRACE(c.name);
    const int count = static_cast<int>(c.words.size());
    EXPECT_EQ(word_at(0, c.text), "");
    EXPECT_EQ(word_at(-1, c.text), "");
    // The lowest int catches code that subtracts 1 from the position before checking its range,
    // which would overflow.
    EXPECT_EQ(word_at(INT_MIN, c.text), "");
    // For the empty text this asks for word 1, so even the first position can be out of range.
    EXPECT_EQ(word_at(count + 1, c.text), "");
  }
}

TEST(CodePage437, CaseConversionCoversAsciiLettersAndTheSevenPairsOnly) {
  // Each byte pairs with the one at the same place in capital. The distances differ (0x84 to 0x8E,
  // 0x87 down to 0x80), so no fixed offset can replace the pairs.
  const std::string small = "az\x84\x94\x81\x82\xA4\x86\x87";
  const std::string capital = "AZ\x8E\x99\x9A\x90\xA5\x8F\x80";
  EXPECT_EQ(to_upper(small), capital);
  EXPECT_EQ(to_lower(capital), small);
  // Letters outside the rule stay as they are: á (0xA0), æ/Æ (0x91/0x92), ÿ (0x98), digits, @.
  const std::string untouched =
      "\xA0\x91\x92\x98"
      "09@[`{";
  // The characters @ [ ` { stand just outside A-Z and a-z and catch a range one too wide. The
  // literal is in two pieces because a hex escape would swallow the 09 after \x98.
  EXPECT_EQ(to_upper(untouched), untouched);
  EXPECT_EQ(to_lower(untouched), untouched);
}

TEST(CodePage437, ContainsAndEqualsIgnoringCase) {
  EXPECT_TRUE(contains_ignoring_case("Herr M\x81ller liest", "M\x9ALLER"));
  EXPECT_TRUE(contains_ignoring_case("abc", "ABC"));
  EXPECT_TRUE(contains_ignoring_case("xabc", "BC"));
  EXPECT_FALSE(contains_ignoring_case("ab", "abc"));
  EXPECT_FALSE(contains_ignoring_case("", "a"));
  EXPECT_TRUE(contains_ignoring_case("", ""));
  EXPECT_FALSE(contains_ignoring_case("\x91", "\x92"));  // æ and Æ are not a pair of the rule
  EXPECT_TRUE(equal_ignoring_case("qvl.CFG", "QVL.cfg"));
  EXPECT_FALSE(equal_ignoring_case("qvl.cfg", "qvl.cf"));
}

TEST(CodePage437, TrimsSpacesButNotTabs) {
  EXPECT_EQ(trim_spaces("  a b  "), "a b");
  EXPECT_EQ(trim_spaces("   "), "");
  // The last space goes, then the tab before it stops the trimming.
  EXPECT_EQ(trim_spaces("\ta\t "), "\ta\t");
}

TEST(CodePage437, ConvertsToUtf8) {
  // Five bytes become twelve: 0x01 and 0x7F turn into their three-byte symbols instead of passing
  // through as control characters.
  EXPECT_EQ(cp437_to_utf8("A\x84\x01\xDB\x7F"), "A\xC3\xA4\xE2\x98\xBA\xE2\x96\x88\xE2\x8C\x82");
  EXPECT_EQ(cp437_code_point(0xFF), U'\u00A0');
}

TEST(NumberFormat, SignPositionAndScreenSpace) {
  // A number that is not negative gets a space where the minus would stand.
  EXPECT_EQ(signed_number(12), " 12");
  EXPECT_EQ(signed_number(0), " 0");
  EXPECT_EQ(signed_number(-3), "-3");
  // This value has no positive counterpart in long long, so printing it by negating first would
  // overflow.
  EXPECT_EQ(signed_number(LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(screen_number(7), " 7 ");
}

TEST(NumberFormat, LeadingNumber) {
  struct Case {
    const char* text;
    long long value;
  };
  // The limit is symmetric: negative text too large to hold stops at -kLargest, one above
  // LLONG_MIN. Text with no number at its start gives 0.
  constexpr long long kLargest = LLONG_MAX;
  // Numbers at and past the largest one stand at it, whole (the sanitizer build would see an
  // overflow on the way): a hit count saturated at it must read back as it was written.
  for (const Case& c : {Case{"12", 12}, Case{"12abc", 12}, Case{"  7 8", 7}, Case{"x12", 0}, Case{"", 0},
                        Case{"-4", -4}, Case{"\"5\"", 0}, Case{"/5", 0},
                        Case{"9223372036854775806", kLargest - 1}, Case{"9223372036854775807", kLargest},
                        Case{"9223372036854775808", kLargest}, Case{"99999999999999999999999999", kLargest},
                        Case{"-9223372036854775807", -kLargest}, Case{"-99999999999999999999", -kLargest}}) {
    EXPECT_EQ(leading_number(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace qvl::text
