/*
 * Pins down the text format in which each catalogue keeps four bookmark numbers on a line of a
 * shared file. The cases build up from the smallest step: which lines belong to a name, how a line
 * is read, how it is written, and how a whole file is rewritten with one catalogue's line
 * replaced. The last test chains rewrites and then reads, which holds writer and reader to the
 * same rule for names.
 */
#include "store/bookmark_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/temp_dir.h"

namespace qvl {
namespace {

// Slot 0 of value is filler because bookmarks count from 1: marks(12, 0, 35, 0) puts 12 in
// value[1] and 35 in value[3].
Bookmarks marks(long long first, long long second, long long third, long long fourth) {
  Bookmarks bookmarks;
  bookmarks.value = {0, first, second, third, fourth};
  return bookmarks;
}

// Leaves out slot 0, so a comparison sees the four bookmarks in the order marks() takes them.
std::vector<long long> values(const Bookmarks& bookmarks) {
  return {bookmarks.value[1], bookmarks.value[2], bookmarks.value[3], bookmarks.value[4]};
}

TEST(BookmarkLine, BelongsToTheNameFollowedByASpaceOrTheNameAlone) {
  struct Case {
    const char* line;
    const char* base_name;
    bool belongs;
  };
  // The name must match byte for byte from the first column and then meet a space or the end of
  // the line. TBT.TX does not own a line of TBT.TXT, because a T follows there, and a tab does not
  // count as the space. Names may hold spaces themselves, so the first space of a line does not
  // mark the end of its name.
  const std::vector<Case> cases = {
      {"TBT.TXT  12 0 35 0", "TBT.TXT", true},
      {"TBT.TXT 12", "TBT.TXT", true},
      {"TBT.TXT", "TBT.TXT", true},
      {"TBT.TXT  1 2 3 4", "TBT.TX", false},
      {"TBT.TX  1 2 3 4", "TBT.TXT", false},
      {"tbt.txt  1 2 3 4", "TBT.TXT", false},
      {"TBT.TXT\t1", "TBT.TXT", false},
      {"my catalogue.txt  7 0 0 9", "my catalogue.txt", true},
      {" TBT.TXT  1 2 3 4", "TBT.TXT", false},
      {"", "TBT.TXT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_bookmark_line_of(c.line, c.base_name), c.belongs)
        << '"' << c.line << "\" for \"" << c.base_name << '"';
  }
}

TEST(BookmarkLoad, ReadsTheFirstLineOfTheCatalogue) {
  struct Case {
    const char* name;
    std::string content;
    std::string base_name;
    std::vector<long long> expected;
  };
  // Numbers fill the slots by position, and missing ones are 0. A word that is no number still
  // uses up its place: "5 x 7abc 8" gives 5, 0, 7, 8, with 7abc read as far as its digits go.
  const std::vector<Case> cases = {
      {"empty file", "", "TBT.TXT", {0, 0, 0, 0}},
      {"no line for the catalogue", "BBR.TXT  1 2 3 4\r\n", "TBT.TXT", {0, 0, 0, 0}},
      {"the written layout", "TBT.TXT  12 0 35 7\r\n", "TBT.TXT", {12, 0, 35, 7}},
      {"single spaces", "TBT.TXT 5 6 7 8\r\n", "TBT.TXT", {5, 6, 7, 8}},
      {"fewer than four numbers", "TBT.TXT  5\r\n", "TBT.TXT", {5, 0, 0, 0}},
      {"the name alone", "TBT.TXT\r\n", "TBT.TXT", {0, 0, 0, 0}},
      {"text in place of numbers", "TBT.TXT  5 x 7abc 8\r\n", "TBT.TXT", {5, 0, 7, 8}},
      {"the first line wins", "TBT.TXT  1 1 1 1\r\nTBT.TXT  2 2 2 2\r\n", "TBT.TXT", {1, 1, 1, 1}},
      {"letter case matters", "tbt.txt  9 9 9 9\r\nTBT.TXT  3 0 0 0\r\n", "TBT.TXT", {3, 0, 0, 0}},
      {"a shorter name does not take a longer name's line",
       "TBT.TXT  1 2 3 4\r\nTBT.TX  5 6 7 8\r\n",
       "TBT.TX",
       {5, 6, 7, 8}},
      {"a name with spaces",
       "BBR.TXT  1 1 1 1\r\nmy catalogue.txt  7 0 0 9\r\n",
       "my catalogue.txt",
       {7, 0, 0, 9}},
      {"a name with a quote", "say \"hi\".txt  4 3 2 1\r\n", "say \"hi\".txt", {4, 3, 2, 1}},
      {"empty lines and LF line ends", "BBR.TXT  1 1 1 1\n\n\nTBT.TXT  2 0 0 6\n", "TBT.TXT", {2, 0, 0, 6}},
      {"no line end at the end", "TBT.TXT  2 0 0 6", "TBT.TXT", {2, 0, 0, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(values(parse_bookmarks(c.content, c.base_name)), c.expected) << c.name;
  }
}

TEST(BookmarkSave, WritesTheNameThenTwoSpacesBeforeTheFirstNumber) {
  EXPECT_EQ(bookmark_line("TBT.TXT", marks(0, 35, 0, 0)), "TBT.TXT  0 35 0 0");
  EXPECT_EQ(bookmark_line("TBT.TXT", marks(0, 0, 0, 0)), "TBT.TXT  0 0 0 0");
}

TEST(BookmarkSave, KeepsTheOtherCataloguesAndPutsThisOneLast) {
  struct Case {
    const char* name;
    std::string old_content;
    std::string base_name;
    std::string expected;
  };
  // Every case saves 1 2 3 4, so the new line is easy to tell from the old ones. A line goes when
  // the name rule matches it, even the bare name or one with a single number; other lines keep
  // their order and text but end in CR LF.
  const std::vector<Case> cases = {
      {"no old file", "", "TBT.TXT", "TBT.TXT  1 2 3 4\r\n"},
      {"several catalogues, empty lines dropped",
       testing::read_file(std::string(QVL_FIXTURE_DIR) + "/store/several.mrk"), "TBT.TXT",
       "BBR.TXT  1 2 3 4\r\nmy catalogue.txt  7 0 0 9\r\nTBT.TXT  1 2 3 4\r\n"},
      {"every old line of the catalogue is dropped",
       "TBT.TXT  9 9 9 9\r\nA  1 0 0 0\r\nTBT.TXT\r\nB  2 0 0 0\r\nTBT.TXT 5\r\n", "TBT.TXT",
       "A  1 0 0 0\r\nB  2 0 0 0\r\nTBT.TXT  1 2 3 4\r\n"},
      {"a longer name's line stays", "TBT.TXT  5 6 7 8\r\n", "TBT.TX",
       "TBT.TXT  5 6 7 8\r\nTBT.TX  1 2 3 4\r\n"},
      {"another letter case is another catalogue", "tbt.txt  5 6 7 8\r\n", "TBT.TXT",
       "tbt.txt  5 6 7 8\r\nTBT.TXT  1 2 3 4\r\n"},
      {"LF and CR line ends become CR LF", "A  1 0 0 0\nB  2 0 0 0\rC", "TBT.TXT",
       "A  1 0 0 0\r\nB  2 0 0 0\r\nC\r\nTBT.TXT  1 2 3 4\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rewrite_bookmarks(c.old_content, c.base_name, marks(1, 2, 3, 4)), c.expected) << c.name;
  }
}

TEST(BookmarkSave, SavingTwiceGivesTheSameFile) {
  const std::string old_content = testing::read_file(std::string(QVL_FIXTURE_DIR) + "/store/several.mrk");
  const std::string once = rewrite_bookmarks(old_content, "my catalogue.txt", marks(0, 0, 0, 0));
  EXPECT_EQ(once, "TBT.TXT  12 0 35 0\r\nBBR.TXT  1 2 3 4\r\nmy catalogue.txt  0 0 0 0\r\n");
  // The first save already put this catalogue last, so dropping its line and adding it again must
  // give the same bytes.
  EXPECT_EQ(rewrite_bookmarks(once, "my catalogue.txt", marks(0, 0, 0, 0)), once);
}

TEST(BookmarkRoundTrip, EveryCatalogueReadsBackItsOwnValues) {
  std::string content;
  // The names differ by one letter or by case only, so a loose match would overwrite a neighbour.
  // TBT.TXT is saved twice, and its second value, 13, has to replace the 12.
  const std::vector<std::pair<std::string, Bookmarks>> saves = {
      {"TBT.TXT", marks(12, 0, 35, 0)},   {"TBT.TX", marks(1, 2, 3, 4)},
      {"tbt.txt", marks(0, 0, 0, 99999)}, {"my catalogue.txt", marks(7, 0, 0, 9)},
      {"TBT.TXT", marks(13, 0, 35, 0)},
  };
  for (const auto& [name, bookmarks] : saves) content = rewrite_bookmarks(content, name, bookmarks);
  EXPECT_EQ(values(parse_bookmarks(content, "TBT.TXT")), values(marks(13, 0, 35, 0)));
  EXPECT_EQ(values(parse_bookmarks(content, "TBT.TX")), values(marks(1, 2, 3, 4)));
  EXPECT_EQ(values(parse_bookmarks(content, "tbt.txt")), values(marks(0, 0, 0, 99999)));
  EXPECT_EQ(values(parse_bookmarks(content, "my catalogue.txt")), values(marks(7, 0, 0, 9)));
}

}  // namespace
}  // namespace qvl
