// The forward step of a search passes over entries whose bytes cannot hold the term. Walked side
// by side with the plain parse, it must reach the same entries with the same headings, status
// texts and counts, settle into the same current entry wherever the search stops, and never pass
// over an entry the search would have found.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/book_number.h"
#include "catalog/catalog.h"
#include "catalog/term_candidates.h"
#include "catalog_support.h"
#include "harness/temp_dir.h"
#include "search/matchers.h"
#include "synthetic_catalog.h"
#include "text/cp437.h"

namespace qvl::testing {
namespace {

// The first place in [from, to) where `piece` (lower case) occurs ignoring case, or `to`.
const char* first_occurrence(std::string_view piece, const char* from, const char* to) {
  for (const char* at = from; at + piece.size() <= to; ++at) {
    bool all = true;
    for (std::size_t i = 0; i < piece.size() && all; ++i) {
      all = text::lower_char(at[i]) == piece[i];
    }
    if (all) return at;
  }
  return to;
}

TEST(TermCandidates, TheLongestRunWithoutSpacesLowerCased) {
  struct Case {
    std::string term;
    std::string piece;
  };
  const std::vector<Case> cases{
      {"gentle", "gentle"}, {"Gentle First", "gentle"}, {"a  stone  bc", "stone"},
      {"  ab cd ", "ab"},    // the first of equal runs
      {"\216BC", "\204bc"},  // code page 437 A with diaeresis, in octal
      {"   ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TermCandidates(c.term).piece(), c.piece) << c.term;
  }
}

TEST(TermCandidates, ATermOfSpacesMakesEveryPlaceACandidate) {
  const std::string text = "no term here";
  const TermCandidates candidates("  ");
  EXPECT_EQ(candidates.first_candidate(text.data() + 3, text.data() + text.size()), text.data() + 3);
}

// Every length, alignment and case mix against a plain scan, so the 64-byte, 16-byte and
// byte-by-byte parts of the scan all meet the first occurrence, a near miss and the range's end.
TEST(TermCandidates, FindTheFirstOccurrenceAsAPlainScanDoes) {
  std::mt19937 random(7);
  const std::string alphabet = "abAB \r\n\x84\x8e.";
  // The scan looks first at the piece's two rarest bytes: the terms put them first, last, in the
  // middle, next to each other and far apart ('.' is rarer than the letters, 'b' than 'a').
  const std::vector<std::string> terms{
      "a",
      "B",
      "ab",
      "ba a",
      "aab",
      "\216b",
      "abba",
      "a.a",
      "aa.",
      ".aa",
      "a.b.a",
      "aa\204a",
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
      "a.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.a"};
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 400, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    const std::string& term = terms[random() % terms.size()];
    const TermCandidates candidates(term, round % 2 ? processor_vector_level() : VectorLevel::Plain);
    const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
    const std::size_t to = from + random() % (text.size() - from + 1);
    const char* const first = text.data() + from;
    const char* const last = text.data() + to;
    EXPECT_EQ(candidates.first_candidate(first, last) - text.data(),
              first_occurrence(candidates.piece(), first, last) - text.data())
        << "term " << term << " text " << text << " from " << from << " to " << to;
  }
}

// What a step leaves that the screens read.
struct StepState {
  long long entry_number;
  int entry_parsed;
  std::string status_text, pending_status_text, heading, category;
  bool heading_changed;
  long long lines_seen;
  friend bool operator==(const StepState&, const StepState&) = default;
};

StepState state_of(const CatalogState& catalog) {
  return {catalog.entry_number,        catalog.entry_parsed,    catalog.status_text,
          catalog.pending_status_text, catalog.current_heading, catalog.current_category,
          catalog.heading_changed,     catalog.lines_seen()};
}

std::string entry_dump(const Entry& entry) {
  std::string dump;
  for (int i = 1; i <= entry.line_count; ++i) dump += entry.lines[i] + "\n";
  dump += "text=" + entry.text + "\n";
  for (const int f : {field::kNumber, field::kTitle, field::kAuthor, field::kNarrator, field::kCassette,
                      field::kPrequel, field::kSequel}) {
    dump += std::to_string(f) + "=" + entry.field(f) + "\n";
  }
  dump +=
      "start=" + std::to_string(entry.annotation_start) + " ref=" + std::to_string(entry.reference_position);
  return dump;
}

struct Search {
  int category;
  std::string term;
};

// Walks the catalogue twice, the plain parse and the search's step, comparing after every step;
// the search settles every `settle_every` steps, as Esc makes it, and then goes on.
// Returns how many entries the search passed over, so that a test can see the step skip.
// `finder`, when given, takes the place of the search term's own.
long long walk_side_by_side(const std::string& bytes, const Config& config, std::size_t max_read,
                            const Search& search, int settle_every, const CandidateFinder* finder = nullptr) {
  const auto open = [&] {
    CatalogState catalog;
    auto file = std::make_unique<MemoryFile>(bytes);
    file->max_read(max_read);
    catalog.reader = std::make_unique<LineReader>(std::move(file));
    EXPECT_TRUE(begin_catalog(catalog));
    if (catalog.kind == CatalogKind::Cassette) {
      while (!catalog.heading_changed) collect_entry(catalog, config);
    }
    return catalog;
  };
  CatalogState plain = open();
  CatalogState skimmed = open();
  const FieldMatcher matcher(search.category, search.term);
  const TermCandidates term_places(search.term);
  CandidateCursor candidates(finder != nullptr ? *finder : term_places);
  long long passed_over = 0;
  for (int step = 1;; ++step) {
    bool plain_ended = false;
    bool skim_ended = false;
    bool extracted = false;
    try {
      parse_next_entry(plain, config);
    } catch (const CatalogEnd&) {
      plain_ended = true;
    }
    try {
      extracted = skim_next_entry(skimmed, config, candidates);
    } catch (const CatalogEnd&) {
      skim_ended = true;
    }
    const std::string where = "term '" + search.term + "' step " + std::to_string(step);
    EXPECT_EQ(plain_ended, skim_ended) << where;
    EXPECT_EQ(state_of(plain), state_of(skimmed)) << where;
    if (plain_ended || skim_ended) {
      EXPECT_EQ(entry_dump(plain.entry), entry_dump(skimmed.entry)) << where << " at the end";
      return passed_over;
    }
    const bool match = matcher.matches(plain.entry);
    if (extracted) {
      EXPECT_EQ(entry_dump(plain.entry), entry_dump(skimmed.entry)) << where;
    } else {
      ++passed_over;
      EXPECT_FALSE(match) << where << ": an entry holding the term was passed over\n"
                          << entry_dump(plain.entry);
    }
    if (step % settle_every == 0) {
      settle_passed_over_entry(skimmed, config);
      EXPECT_EQ(entry_dump(plain.entry), entry_dump(skimmed.entry)) << where << " settled";
    }
    if (::testing::Test::HasFailure()) return passed_over;
  }
}

// Catalogue bytes with the lines a search meets least often: spaces around lines, blank lines of
// spaces, LF and bare CR line ends, "##" and "###" marks, a paragraph past 50 lines, a line past
// the reader's 64 KiB, a title and a term split over two lines, a heading holding the term, a
// block of trailing paragraphs that are no entries, and a Ctrl-Z.
std::string rough_topic_catalogue() {
  std::string out = kTopicHeader;
  const auto entry = [&out](int n, std::string_view title, std::string_view extra) {
    out += std::string(title) + " RC " + std::to_string(n) + "\r\n";
    out += "by Ann Author\r\nNarrated by Ned Reader\r\n1 cassette\r\n";
    out += std::string(extra);
    out += "\r\n";
  };
  out += "_Mysteries_\r\n\r\n";
  for (int n = 1; n <= 400; ++n) {
    switch (n % 10) {
      case 0:
        entry(n, "  Spaced   Zebra Title  ", "   \r\n  Annotation with spaces.  \r\n");
        break;
      case 1:
        entry(n, "Plain LF title", "An LF line\nand another\n");
        break;
      case 2:
        entry(n, "Bare CR title\rtext after the CR", "Line\r\n");
        break;
      case 3:
        entry(n, "Marked title", "kept line\r\ndropped zebra line\r\n###\r\n");
        break;
      case 4:
        entry(n, "Ended early", "##\r\nThe rest zebra of it\r\n");
        break;
      case 5:
        out += "Split title zeb\r\nra RC " + std::to_string(n) + "\r\nby Ann\r\n\r\n";
        break;
      case 6:
        out += "Zebra Heading\r\n\r\n";
        break;
      case 7:
        // Code page 437 A with diaeresis, in octal: 216 upper case, 204 lower case.
        out += "\216lpha \204lpha RC " + std::to_string(n) + "\r\nby \216rnold\r\n\r\n";
        break;
      default:
        entry(n, "Title number " + std::to_string(n), "Quiet annotation line.\r\n");
        break;
    }
    if (n == 150) {
      out += "Long paragraph RC 150\r\n";
      for (int i = 0; i < 60; ++i) out += "line " + std::to_string(i) + (i == 55 ? " zebra" : "") + "\r\n";
      out += "\r\n";
    }
    if (n == 250) out += "Long line RC 250\r\n" + std::string(70000, 'z') + "ebra\r\n\r\n";
  }
  out += "Last one RC 9999\r\nby Zed\r\n\r\n";
  // More than a block of paragraphs that are no entries: the catalogue ends a block or more
  // after its last entry, which a search must still show whole.
  for (int i = 0; i < 5000; ++i) out += "Trailing words, no entry\r\n\r\n";
  out +=
      "\x1a"
      "After Ctrl-Z RC 1\r\nzebra\r\n\r\n";
  return out;
}

const std::vector<Search> kRoughSearches{
    {field::kTitle, "zebra"},         {field::kTitle, "zeb ra"},      {field::kTitle, "split zeb"},
    {field::kTitle, "\x84LPHA"},      {field::kAuthor, "\x84rnold"},  {field::kAuthor, "zed"},
    {field::kNumber, "rc 9999"},      {kAnnotationCategory, "zebra"}, {kAnnotationCategory, "ebra"},
    {field::kNarrator, "ned"},        {field::kTitle, "qqqq"},        {field::kTitle, " "},
    {kAnnotationCategory, "spaces."},
};

TEST(SkimNextEntry, MeetsEveryRoughLineAsTheParseDoes) {
  const std::string bytes = rough_topic_catalogue();
  for (const bool references : {false, true}) {
    const Config config =
        config_with({"Fiction", "", "", "", "", "Mysteries", "Zebra Heading"}, {}, references);
    for (const std::size_t max_read : {std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
      for (const Search& search : kRoughSearches) {
        SCOPED_TRACE("references " + std::to_string(references) + " read " + std::to_string(max_read));
        walk_side_by_side(bytes, config, max_read, search, 5);
        if (HasFailure()) return;
      }
    }
  }
}

// Generated catalogues of every layout, several blocks long, searched for terms the entries
// hold, one they never hold and one only a category line holds; settling at varied steps puts
// the stops on both sides of block ends.
TEST(SkimNextEntry, GeneratedCataloguesOfEveryLayout) {
  TempDir dir;
  for (const bench::Layout layout : {bench::Layout::TopicsComma, bench::Layout::TopicsPlain,
                                     bench::Layout::Cassette, bench::Layout::BrailleReview}) {
    const std::string path = dir.file("catalogue.txt");
    ASSERT_TRUE(bench::write_synthetic_catalog(path, layout, 0.4, 20, 3));
    const std::string bytes = read_file(path);
    const Config config = bench::synthetic_config(layout, 20, layout == bench::Layout::Cassette);
    const std::vector<Search> searches{{field::kTitle, "zqxjv"},
                                       {field::kTitle, "gentle first"},
                                       {field::kAuthor, "abbott"},
                                       {field::kNarrator, "fletcher"},
                                       {kAnnotationCategory, "harbor daughter"},
                                       {field::kNumber, "rc 1000"}};
    for (const Search& search : searches) {
      for (const int settle_every : {3, 64, 1000000}) {
        SCOPED_TRACE(std::string(bench::layout_name(layout)));
        walk_side_by_side(bytes, config, std::size_t{1} << 20, search, settle_every);
        if (HasFailure()) return;
      }
    }
  }
}

// A catalogue of the digital years with every form its numbers take: with and without the space,
// split over two lines, after a title holding "TB", with the reading time behind them, repeated
// at the end of the entry and in a paragraph of their own; bare author lines and lines that only
// look like them; an RC entry among them; and paragraphs that hold a number but are no entries.
std::string digital_topic_catalogue() {
  std::string out =
      "Talking Book Topics, March-April 2014\r\nx\r\nTalking Book Topics\r\nMarch-April 2014\r\nVol "
      "80\r\n\r\n";
  out += "Call 1-888-555-0134 to order\r\nbooks in DB format\r\n\r\n_Mysteries_\r\n\r\n";
  for (int n = 1; n <= 300; ++n) {
    const std::string number = std::to_string(81000 + n);
    switch (n % 8) {
      case 0:
        out += "Lantern " + number + " DB " + number + "\r\nWendell Faraday\r\nRead by Lorna Petch\r\n";
        out += "10 hours\r\nSequel to Lantern (DB" + std::to_string(81000 + n - 1) + ").\r\n";
        out += "DB" + number + " Lantern zebra\r\n\r\n";
        break;
      case 1:
        out += "Ledger DB" + number + " 7 hours, 12 minutes\r\nImogen Castellane\r\n";
        out += "Narrated by Felix Oduya\r\nA zebra annotation.\r\n\r\n";
        break;
      case 2:
        out += "A Doctor Fights TB\r\nin the Hills DBC " + number + "\r\nby Oren Blackwood\r\nR\r\nT\r\n\r\n";
        break;
      case 3:
        out += "Split Title DB\r\n" + number + "\r\nCommercial audiobook.\r\nx\r\n\r\n";
        break;
      case 4:
        out += "DB" + number + " Repeated zebra\r\nnumber line of its own\r\n\r\n";
        out += "Gull Rock TB " + number + "\r\nby Mabel Ferrars\r\nRead by P\r\n1 hour\r\nA cave.\r\n\r\n";
        break;
      case 5:
        out += "Cassette Kept RC " + number + "\r\nHarriet Whitcombe\r\nRead by T\r\n2 cassettes\r\n";
        out += "RC " + number + " Cassette Kept zebra\r\n\r\n";
        break;
      case 6:
        out += "One\r\nTwo\r\nThree\r\nFour DB " + number + "\r\n\r\n";
        break;
      default:
        out += "Plain Title db " + number + " zebra\r\nby Nobody\r\n\r\n";
        break;
    }
  }
  return out;
}

TEST(SkimNextEntry, MeetsTheDigitalNumbersAsTheParseDoes) {
  const std::string bytes = digital_topic_catalogue();
  const std::vector<Search> searches{
      {field::kNumber, "db 81008"},   {field::kNumber, "db81009"},    {field::kNumber, "dbc 81010"},
      {field::kNumber, "tb 81012"},   {field::kNumber, "hours"},      {field::kTitle, "tb in"},
      {field::kAuthor, "castellane"}, {field::kAuthor, "faraday"},    {field::kNarrator, "audiobook"},
      {field::kTitle, "zebra"},       {kAnnotationCategory, "zebra"}, {kAnnotationCategory, "db81"},
  };
  for (const bool references : {false, true}) {
    const Config config = config_with({"Fiction", "", "", "", "", "Mysteries"}, {}, references);
    for (const std::size_t max_read : {std::size_t{7}, std::size_t{1} << 20}) {
      for (const Search& search : searches) {
        SCOPED_TRACE("references " + std::to_string(references) + " read " + std::to_string(max_read));
        walk_side_by_side(bytes, config, max_read, search, 4);
        if (HasFailure()) return;
      }
    }
  }
}

// F5 and F6 look for a book number by its key, with the finder built from the number with its
// space: every entry whose number has the key must be extracted, however the number is printed.
TEST(SkimNextEntry, ABookNumberSearchPassesOverNoEntryOfTheSameNumber) {
  const std::string bytes = digital_topic_catalogue();
  const Config config = config_with({"Fiction", "", "", "", "", "Mysteries"});
  // The last two stand only in paragraphs that are no entries.
  for (const std::string target :
       {"DB81008", "DB 81009", "dbc81010", "DB81011", "TB81012", "RC 81013", "DB81014", "DB 81015"}) {
    const std::string key = book_number_key(target);
    CatalogState plain = begun_catalog(bytes);
    CatalogState skimmed = begun_catalog(bytes);
    const TermCandidates places(spaced_book_number(key));
    CandidateCursor candidates(places);
    int found = 0;
    try {
      for (;;) {
        parse_next_entry(plain, config);
        const bool extracted = skim_next_entry(skimmed, config, candidates);
        const bool same = book_number_key(plain.entry.field(field::kNumber)) == key;
        found += same ? 1 : 0;
        ASSERT_TRUE(extracted || !same) << target << " passed over at entry " << plain.entry_number;
      }
    } catch (const CatalogEnd&) {
    }
    EXPECT_EQ(found, target == "DB81014" || target == "DB 81015" ? 0 : 1) << target;
  }
}

// A move to an entry by its number counts the entries on the way without extracting them.
TEST(SkimNextEntry, CountingAloneReachesTheSameEntries) {
  const std::string bytes = rough_topic_catalogue();
  const Config config = config_with({"Fiction", "", "", "", "", "Mysteries", "Zebra Heading"});
  const NoCandidates nothing;
  for (const int settle_every : {1, 7, 1000000}) {
    const long long passed_over = walk_side_by_side(bytes, config, std::size_t{1} << 20,
                                                    {field::kTitle, "qqqq"}, settle_every, &nothing);
    EXPECT_GT(passed_over, 300);
  }
}

// A search stopped by Esc, then another with a term that stands just after where the first one
// stopped: the second search must not trust what the first one's finder saw of the block.
TEST(SkimNextEntry, ASecondSearchLooksAgainWhereTheFirstStopped) {
  std::string bytes = kTopicHeader;
  for (int n = 1; n <= 40; ++n) {
    bytes += (n == 12 ? "Wombat title RC " : "Title RC ") + std::to_string(n) + "\r\nby Ann\r\n\r\n";
  }
  const Config config = config_with({});
  CatalogState catalog = begun_catalog(bytes);
  parse_next_entry(catalog, config);
  const TermCandidates never(std::string("zqxjv"));
  CandidateCursor first_search(never);
  for (int step = 0; step < 5; ++step) EXPECT_FALSE(skim_next_entry(catalog, config, first_search));
  settle_passed_over_entry(catalog, config);  // Esc at entry 6
  ASSERT_EQ(catalog.entry_number, 6);
  const FieldMatcher wombat(field::kTitle, "wombat");
  const TermCandidates wombat_places(std::string("wombat"));
  CandidateCursor second_search(wombat_places);
  while (!(skim_next_entry(catalog, config, second_search) && wombat.matches(catalog.entry))) {
    ASSERT_LT(catalog.entry_number, 40) << "the second search went past the wombat";
  }
  EXPECT_EQ(catalog.entry_number, 12);
  EXPECT_EQ(catalog.entry.lines[1], "Wombat title RC 12");
}

long long entries_of(const std::string& bytes, const Config& config) {
  CatalogState catalog;
  catalog.reader = reader_over(bytes);
  EXPECT_TRUE(begin_catalog(catalog));
  try {
    for (;;) parse_next_entry(catalog, config);
  } catch (const CatalogEnd&) {
  }
  return catalog.entry_number;
}

TEST(SkimNextEntry, PassesOverTheEntriesThatCannotMatch) {
  TempDir dir;
  const std::string path = dir.file("catalogue.txt");
  ASSERT_TRUE(bench::write_synthetic_catalog(path, bench::Layout::TopicsComma, 0.3, 20, 5));
  const Config config = bench::synthetic_config(bench::Layout::TopicsComma, 20);
  const std::string bytes = read_file(path);
  const long long passed_over =
      walk_side_by_side(bytes, config, std::size_t{1} << 20, {field::kTitle, "zqxjv"}, 1000000);
  // Every entry is passed over, also those that cross a block end (their own copies are looked
  // through line by line).
  const long long entries = entries_of(bytes, config);
  EXPECT_GT(static_cast<std::size_t>(entries), bytes.size() / LineReader::kBlockSize);
  EXPECT_EQ(passed_over, entries);
}

// An entry that crosses a block end holding the term is extracted and found, whether the term
// stands before or after the block end; the same entry without it is passed over.
TEST(SkimNextEntry, AnEntryAcrossABlockEndIsFoundByItsLines) {
  const Config config = config_with({});
  const std::string filler = "Filler RC 1\r\nby A\r\nRead by B\r\n1 cassette\r\nText.\r\n\r\n";
  // The block end falls 30 bytes into the entry (before the term) or 120 bytes (after it).
  for (const std::size_t block_end_in_entry : {30u, 120u}) {
    for (const bool holds_term : {false, true}) {
      std::string bytes = "Talking Book Topics\r\nMarch 2024\r\nTalking Book Topics\r\nMarch 2024\r\n\r\n";
      while (bytes.size() + filler.size() <= LineReader::kBlockSize - block_end_in_entry) {
        bytes += filler;
      }
      bytes.append(LineReader::kBlockSize - block_end_in_entry - bytes.size(), '\n');
      bytes += "Wanted title RC 77\r\nby Someone\r\nRead by Other\r\n2 cassettes\r\n";
      bytes += holds_term ? "A story of Zqxjv.\r\n" : "A story of nobody.\r\n";
      bytes += std::string(100, 'x') + "\r\n\r\n" + filler;
      const long long entries = entries_of(bytes, config);
      const long long passed_over =
          walk_side_by_side(bytes, config, LineReader::kBlockSize, {kAnnotationCategory, "zqxjv"}, 1000000);
      EXPECT_EQ(passed_over, holds_term ? entries - 1 : entries)
          << "block end " << block_end_in_entry << " bytes in, term " << holds_term;
    }
  }
}

}  // namespace
}  // namespace qvl::testing
