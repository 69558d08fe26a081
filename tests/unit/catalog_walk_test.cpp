// Whole small catalogues of each layout read from the catalogue start to the end, as paging
// through them does: which entries come out, with which fields and status texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog_support.h"

namespace qvl {
namespace {

// One entry as a reader would see it, copied into plain strings. The defaulted comparison covers
// all the members, so a walk matches only if numbers, fields and status texts agree.
struct Seen {
  long long number;
  std::string book_number, title, author, narrator, cassette, status;

  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Seen.
// The brackets make empty fields and stray spaces visible in a failure message.
void PrintTo(const Seen& s, std::ostream* out) {
  *out << s.number << " [" << s.book_number << "] [" << s.title << "] [" << s.author << "] [" << s.narrator
       << "] [" << s.cassette << "] [" << s.status << "]";
}

// Reads on until parse_next_entry throws CatalogEnd, which is the normal way out of the loop;
// other exceptions pass through to the test. Each entry is copied at once because the next call
// reuses catalog.entry. The catalogue is left at its end, so callers can go on to check its final
// state.
std::vector<Seen> read_through(CatalogState& catalog, const Config& config) {
  std::vector<Seen> seen;
  try {
    for (;;) {
      parse_next_entry(catalog, config);
      const Entry& e = catalog.entry;
      seen.push_back({catalog.entry_number, e.field(field::kNumber), e.field(field::kTitle),
                      e.field(field::kAuthor), e.field(field::kNarrator), e.field(field::kCassette),
                      catalog.status_text});
    }
  } catch (const CatalogEnd&) {
  }
  return seen;
}

const std::vector<std::string> kTopicList{"Fiction",   "Nonfiction", "Biography", "Poetry",
                                          "Reference", "Mysteries",  "Westerns"};

TEST(CatalogWalk, TopicsCommaReadsTheSameWithCrLfAndLfLineEnds) {
  const Config config = testing::config_with(kTopicList);
  // The cassette field is expected to end in the issue's name and date. The suffix starts with a
  // space, so "1 cassette" becomes "1 cassette TBT March-April 2024".
  const std::string suffix = " TBT March-April 2024";
  const std::vector<Seen> expected{
      {1, "RC 12345", "The Long Road Home", "Jane Smith", "John Doe", "1 cassette" + suffix,
       "Fiction Mysteries"},
      {2, "RC 12344", "The Thief", "Jane Smith", "Ann Lee", "2 cassettes" + suffix, "Fiction Mysteries"},
      {3, "RC 20001", "Cooking for One", "Sam Cook", "the author", "1 cassette" + suffix, "Fiction Westerns"},
  };
  for (const char* name : {"topics_comma_lf.txt", "topics_comma_crlf.txt"}) {
    CatalogState catalog = testing::begun_catalog(testing::fixture_bytes(name));
    EXPECT_EQ(catalog.kind, CatalogKind::TopicsComma);
    EXPECT_EQ(catalog.issue_header[1], "Talking Book Topics") << name;
    EXPECT_EQ(catalog.issue_header[3], "Volume 90, Number 2") << name;
    EXPECT_EQ(read_through(catalog, config), expected) << name;
    EXPECT_EQ(catalog.lines_seen(), 35) << name;  // every line of the file
  }
}

// The first two entries refer to each other: RC 12345 names RC 12344 as its sequel, and RC 12344
// names RC 12345 as its prequel. The checks for empty fields show that a reference fills one
// direction only and that the first entry's sequel does not carry over into the second.
TEST(CatalogWalk, TopicsCommaReferencesWithParsingOn) {
  const Config config = testing::config_with(kTopicList, {}, true);
  CatalogState catalog = testing::begun_catalog(testing::fixture_bytes("topics_comma_crlf.txt"));
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.entry.field(field::kSequel), "RC 12344");
  EXPECT_EQ(catalog.entry.field(field::kPrequel), "");
  parse_next_entry(catalog, config);
  EXPECT_EQ(catalog.entry.field(field::kPrequel), "RC 12345");
  EXPECT_EQ(catalog.entry.field(field::kSequel), "");
  EXPECT_EQ(catalog.entry.text, "a thief steals a road. prequel to the long road home (rc 12345). ");
}

TEST(CatalogWalk, TopicsPlain) {
  CatalogState catalog = testing::begun_catalog(testing::fixture_bytes("topics_plain.txt"));
  EXPECT_EQ(catalog.kind, CatalogKind::TopicsPlain);
  EXPECT_EQ(catalog.issue_header[2], "May-June 2024");
  // The status text is "Biography " with its trailing space: a main heading with no second heading
  // under it still brings the separator.
  const std::vector<Seen> expected{{1, "RC 40001", "A Life in Letters", "Mary Post", "Tom Reed",
                                    "1 cassette TBT May-June 2024", "Biography "}};
  EXPECT_EQ(read_through(catalog, testing::config_with(kTopicList)), expected);
}

TEST(CatalogWalk, Cassette) {
  CatalogState catalog = testing::begun_catalog(testing::fixture_bytes("cassette.txt"));
  EXPECT_EQ(catalog.kind, CatalogKind::Cassette);
  EXPECT_FALSE(catalog.uses_topic_headings);
  const Config config = testing::config_with({"FICTION", "NONFICTION"}, {"Mystery", "Romance"});
  const std::string suffix = " CASSETTE BOOKS";
  // The front matter counts as entry 1, so the first real book is number 2. Its status is empty
  // because no heading has been met by then, and its cassette field is the bare suffix.
  const std::vector<Seen> expected{
      {1, "RC 1", "How to use this catalogue", "the editors", "Front matter that parses as an entry.", suffix,
       ""},
      {2, "RC 30001", "Mystery Murder at Noon", "Pat Quinn", "Lee Ray", "1 cassette" + suffix,
       "FICTION Mystery"},
      {3, "RC 30002", "Love Letters", "Rose Hart", "Kim Vale", "2 cassettes" + suffix, "FICTION Mystery"},
      {4, "RC 30003", "Stars Above", "Al Night", "Sue Sky", "1 cassette" + suffix, "FICTION Romance"},
  };
  EXPECT_EQ(read_through(catalog, config), expected);
  // The last entry still stood under FICTION, so this shows that a heading is taken in even when
  // no entry comes out after it.
  EXPECT_EQ(catalog.current_heading, "NONFICTION");
}

TEST(CatalogWalk, BrailleReview) {
  CatalogState catalog = testing::begun_catalog(testing::fixture_bytes("braille_review.txt"));
  EXPECT_EQ(catalog.kind, CatalogKind::BrailleReview);
  EXPECT_EQ(catalog.record_marker, "  BR");
  const std::string suffix = " TBT January-February 2024";
  // The second entry has neither narrator nor volume count: the narrator stays empty and the
  // cassette field holds the suffix alone, leading space included.
  const std::vector<Seen> expected{
      {1, "BR 2345", "Some Title", "A. Writer", "nobody", "2 volumes" + suffix, "Fiction "},
      {2, "BR 2346", "Another Title", "C. Writer", "", suffix, "Fiction "},
  };
  EXPECT_EQ(read_through(catalog, testing::config_with(kTopicList)), expected);
}

}  // namespace
}  // namespace qvl
