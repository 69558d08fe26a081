// The paragraph scan passes the paragraphs it can decide on the block's masks and leaves the rest
// to the line by line reading. Walked paragraph for paragraph beside a walk that reads every
// paragraph line by line, it must come to the same everywhere (kind of step, place, counts,
// headings, status texts, checkpoints, the entry passed over), with the masks made by AVX2 and in
// plain C++; and it must decide the plain paragraphs that make up most of a catalogue.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/paragraph_scan.h"
#include "catalog/term_candidates.h"
#include "catalog_support.h"
#include "harness/temp_dir.h"
#include "synthetic_catalog.h"

namespace qvl::testing {
namespace {

constexpr std::array<VectorLevel, 2> kLevels{VectorLevel::Plain, VectorLevel::Avx2};

std::string level_name(VectorLevel level) { return level == VectorLevel::Avx2 ? "avx2" : "plain"; }

// The masks as LineReader::ScanView defines them, worked out byte by byte.
struct ExpectedMasks {
  std::vector<std::uint64_t> lf, stops;
  std::vector<std::uint32_t> lf_before;
};

ExpectedMasks masks_of(std::string_view data) {
  const std::size_t windows = data.size() / 64 + 1;
  ExpectedMasks masks{std::vector<std::uint64_t>(windows), std::vector<std::uint64_t>(windows),
                      std::vector<std::uint32_t>(windows)};
  std::uint32_t lfs = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i % 64 == 0) masks.lf_before[i / 64] = lfs;
    const char byte = data[i];
    const bool last = i + 1 == data.size();
    const char next = last ? '\0' : data[i + 1];
    const bool stop = (byte == '\n' && (last || static_cast<unsigned char>(next) <= '#')) ||
                      (byte == '\r' && (last || next != '\n'));
    if (byte == '\n') {
      masks.lf[i / 64] |= std::uint64_t{1} << (i % 64);
      ++lfs;
    }
    if (stop) masks.stops[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  if (data.size() % 64 == 0) masks.lf_before[data.size() / 64] = lfs;
  return masks;
}

// Every byte that matters to the masks, at every place of a window and across window ends, in
// blocks of every length up to and with a whole block, and cut by a Ctrl-Z.
TEST(ScanMasks, EveryLevelMakesTheMasksTheBytesCallFor) {
  std::mt19937 random(11);
  const std::string alphabet = "\n\r #\"\t!$aZ\x80\xff\x1a";
  for (int round = 0; round < 300; ++round) {
    const std::size_t size =
        round < 3 ? std::size_t{LineReader::kBlockSize} * (round + 1) : random() % 3000 + 1;
    std::string bytes(size, 'a');
    for (char& c : bytes) c = random() % 3 == 0 ? alphabet[random() % alphabet.size()] : 'a';
    std::string data = bytes.substr(0, LineReader::kBlockSize);
    if (const std::size_t z = data.find('\x1a'); z != std::string::npos) data.resize(z);
    const ExpectedMasks expected = masks_of(data);
    for (const VectorLevel level : kLevels) {
      LineReader reader(std::make_unique<MemoryFile>(bytes), level);
      try {
        reader.next_view(false);  // the first block is read
      } catch (const CatalogEnd&) {
        continue;  // no line end in the data at all
      }
      const std::optional<LineReader::ScanView> view = reader.scan_view();
      ASSERT_TRUE(view.has_value());
      ASSERT_EQ(view->end, data.size());
      for (std::size_t w = 0; w <= data.size() / 64; ++w) {
        ASSERT_EQ(view->lf[w], expected.lf[w]) << level_name(level) << " round " << round << " window " << w;
        ASSERT_EQ(view->stops[w], expected.stops[w])
            << level_name(level) << " round " << round << " window " << w;
        ASSERT_EQ(view->lf_before[w], expected.lf_before[w]) << level_name(level) << " window " << w;
        const bool summary = (view->stop_windows[w / 64] >> (w % 64) & 1) != 0;
        ASSERT_EQ(summary, expected.stops[w] != 0) << level_name(level) << " window " << w;
      }
    }
  }
}

// What a walk carries after a paragraph.
std::string state_of(CatalogState& catalog) {
  std::string out = std::to_string(catalog.entry_number) + "|" + std::to_string(catalog.entry_parsed) + "|" +
                    catalog.status_text + "|" + catalog.pending_status_text + "|" + catalog.current_heading +
                    "|" + catalog.current_category + "|" + std::to_string(catalog.heading_changed) + "|" +
                    std::to_string(catalog.headings_met) + "|" + std::to_string(catalog.lines_seen()) + "|";
  const std::optional<std::uint64_t> offset = catalog.reader->line_start_offset();
  out += offset ? std::to_string(*offset) : "-";
  out += "|" + std::to_string(catalog.checkpoints.size());
  if (const ParseCheckpoint* last = catalog.checkpoints.last()) {
    out += "@" + std::to_string(last->offset) + "," + std::to_string(last->lines_seen) + "," +
           std::to_string(last->entry_number) + "," + *last->heading + "," + *last->status_text;
  }
  if (catalog.hold.entry_passed_over) {
    ParagraphLines& lines = catalog.hold.passed_over();
    lines.split_lines();
    out += "|passed over:";
    for (int i = 1; i <= lines.line_count; ++i)
      out += std::string(lines.lines[static_cast<std::size_t>(i)]) + "/";
  }
  return out;
}

std::string entry_of(const Entry& entry) {
  std::string out;
  for (int i = 1; i <= entry.line_count; ++i) out += entry.lines[i] + "/";
  for (const int f : {field::kNumber, field::kTitle, field::kAuthor, field::kNarrator, field::kCassette}) {
    out += entry.field(f) + "|";
  }
  return out + entry.text;
}

struct Walked {
  long long paragraphs = 0;
  long long decided = 0;  // by the scan
};

CatalogState started(const std::string& bytes, std::size_t max_read, VectorLevel level) {
  CatalogState catalog;
  auto file = std::make_unique<MemoryFile>(bytes);
  file->max_read(max_read);
  catalog.reader = std::make_unique<LineReader>(std::move(file), level);
  catalog.checkpoints = ParseCheckpoints(512, 16);
  EXPECT_TRUE(begin_catalog(catalog));
  return catalog;
}

// One paragraph: by the scan when it can decide it (`scan`), else line by line; nothing at the
// catalogue's end.
std::optional<SkimmedParagraph> step(CatalogState& catalog, const Config& config, CandidateCursor& candidates,
                                     bool scan, long long& decided) {
  if (scan) {
    const ScanEnd end = scan_paragraphs(catalog, config, candidates, {1, 1});
    if (end != ScanEnd::Undecided) {
      ++decided;
      if (end == ScanEnd::EntryExtracted) return SkimmedParagraph::EntryExtracted;
      return end == ScanEnd::EntryPassedOver ? SkimmedParagraph::EntryPassedOver : SkimmedParagraph::NoEntry;
    }
  }
  try {
    return skim_paragraph_by_lines(catalog, config, candidates);
  } catch (const CatalogEnd&) {
    settle_passed_over_entry(catalog, config);
    return std::nullopt;
  }
}

// Walks the catalogue paragraph for paragraph, line by line and with the scan, and compares them
// after every paragraph; settles both every `settle_every` paragraphs.
Walked walk_beside_lines(const std::string& bytes, const Config& config, std::size_t max_read,
                         VectorLevel level, const CandidateFinder& finder, int settle_every = 7) {
  CatalogState by_lines = started(bytes, max_read, VectorLevel::Plain);
  CatalogState scanned = started(bytes, max_read, level);
  CandidateCursor by_lines_candidates(finder);
  CandidateCursor scanned_candidates(finder);
  Walked walked;
  long long unused = 0;
  for (;;) {
    ++walked.paragraphs;
    const auto expected = step(by_lines, config, by_lines_candidates, false, unused);
    const auto got = step(scanned, config, scanned_candidates, true, walked.decided);
    const std::string where = level_name(level) + " read " + std::to_string(max_read) + " paragraph " +
                              std::to_string(walked.paragraphs);
    EXPECT_EQ(got, expected) << where;
    EXPECT_EQ(state_of(scanned), state_of(by_lines)) << where;
    if (!expected || !got) {
      EXPECT_EQ(entry_of(scanned.entry), entry_of(by_lines.entry)) << where << " at the end";
      return walked;
    }
    if (*expected == SkimmedParagraph::EntryExtracted) {
      EXPECT_EQ(entry_of(scanned.entry), entry_of(by_lines.entry)) << where;
    }
    if (walked.paragraphs % settle_every == 0) {
      settle_passed_over_entry(by_lines, config);
      settle_passed_over_entry(scanned, config);
      EXPECT_EQ(entry_of(scanned.entry), entry_of(by_lines.entry)) << where << " settled";
    }
    if (::testing::Test::HasFailure()) return walked;
  }
}

// A catalogue body for each thing the scan must leave to the line by line reading, between plain
// entries it may pass: the paragraph it stands in must come out as the reader reads it.
struct Unusual {
  std::string name;
  std::string paragraph;
};

const std::vector<Unusual> kUnusual{
    {"LeadingSpaces", "  Spaced Title RC 2\r\n  by Ann\r\n"},
    {"SpacesOnlyLineEnds", "Title RC 2\r\nby Ann\r\n   \r\nAfter the spaces RC 3\r\nby Bo\r\n"},
    {"BlankLineOfSpacesBefore", "   \r\nTitle RC 2\r\nby Ann\r\n"},
    {"SpacedHeadings", "  _Mysteries_\r\n\r\n  FICTION\r\n"},
    {"EndMark", "Title RC 2\r\nby Ann\r\n##\r\nLeft RC 3\r\nby Bo\r\n"},
    {"EndAndDropMark", "Title RC 2\r\nby Ann\r\nnarrator\r\n###\r\n"},
    {"MarkFirst", "## heading\r\nTitle RC 2\r\nby Ann\r\n"},
    {"BareCr", "Title RC 2\rhidden\r\nby Ann\r\n"},
    {"BareCrBlank", "Title RC 2\r\nby Ann\r\n\r\rNext RC 3\r\nby Bo\r\n"},
    {"LfOnly", "Title RC 2\nby Ann\nRead by Bo\n\nOther RC 3\nby Cy\n"},
    {"TabFirst", "\tTabbed RC 2\r\nby Ann\r\n"},
    {"TabLine", "Title RC 2\r\n\tby Ann\r\n"},
    {"QuoteLine", "Title RC 2\r\nby Ann\r\n\"A quote,\" it said.\r\n"},
    {"TrailingSpaces", "Title RC   \r\n2   \r\nby Ann  \r\n"},
    {"MarkerAtLineStart", "Title\r\nRC 2\r\nby Ann\r\n"},
    {"MarkerSplit", "Title RC\r\n2\r\nby Ann\r\n"},
    {"MarkerOnLineFour", "One\r\nTwo\r\nThree\r\nFour RC 2\r\n"},
    {"HeadingFirst", "_Mysteries_\r\nTitle RC 2\r\nby Ann\r\n"},
    {"CategoryLast", "Title RC 2\r\nby Ann\r\nWesterns\r\n"},
    {"HeadingAlone", "FICTION\r\n"},
    {"OneLine", "A line alone RC 2\r\n"},
    {"Underscore", "_\r\nTitle RC 2\r\n"},
    {"FiftyOneLines",
     [] {
       std::string p = "Long RC 2\r\n";
       for (int i = 0; i < 50; ++i) p += "line " + std::to_string(i) + "\r\n";
       return p;
     }()},
    {"FiftyLines",
     [] {
       std::string p = "Long RC 2\r\n";
       for (int i = 0; i < 49; ++i) p += "line " + std::to_string(i) + "\r\n";
       return p;
     }()},
    {"LongLine", "Long RC 2\r\n" + std::string(70000, 'x') + "\r\nby Ann\r\n"},
};

std::string catalogue_with(const std::string& header, const std::string& unusual, int copies) {
  std::string out = header;
  for (int n = 0; n < copies; ++n) {
    out += "Plain title RC " + std::to_string(100 + n) + "\r\nby Ann Author\r\nRead by Ned\r\n1 cassette\r\n";
    out += "An annotation line.\r\n\r\n";
    if (n % 3 == 1) out += unusual + "\r\n";
  }
  return out;
}

class ScanLeavesTheUnusual : public ::testing::TestWithParam<Unusual> {};

TEST_P(ScanLeavesTheUnusual, ToTheLineByLineReading) {
  const Config topic = config_with({"Fiction", "", "", "", "", "Mysteries", "Westerns"});
  const Config cassette = config_with({"FICTION", "NONFICTION"}, {"Westerns", "Mystery"});
  const NoCandidates nowhere;
  const TermCandidates term("hidden");
  for (const auto& [header, config] :
       {std::pair{kTopicHeader, &topic}, std::pair{kCassetteHeader, &cassette}}) {
    const std::string bytes = catalogue_with(header, GetParam().paragraph, 40);
    for (const VectorLevel level : kLevels) {
      for (const std::size_t max_read : {std::size_t{1} << 20, std::size_t{7}, std::size_t{301}}) {
        for (const CandidateFinder* finder :
             {static_cast<const CandidateFinder*>(&nowhere), static_cast<const CandidateFinder*>(&term)}) {
          walk_beside_lines(bytes, *config, max_read, level, *finder);
          if (HasFailure()) return;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanLeavesTheUnusual, ::testing::ValuesIn(kUnusual), CaseName());

// Paragraphs across block ends at every offset near them, a Ctrl-Z ending the file part way, and
// a file whose last paragraph has no closing blank line.
TEST(ScanParagraphs, MeetsBlockEndsAndTheFileEndAsTheReaderDoes) {
  const Config config = config_with({});
  const NoCandidates nowhere;
  const std::string entry = "Filler title RC 1\r\nby A\r\nRead by B\r\n1 cassette\r\nText.\r\n\r\n";
  for (std::size_t shift = 0; shift < 80; shift += 3) {
    std::string bytes = kTopicHeader + std::string(shift, '\n');
    while (bytes.size() < 2 * LineReader::kBlockSize + 500) bytes += entry;
    for (const std::string& ending :
         {std::string("Last RC 9\r\nby Z\r\n"), std::string("\x1a"
                                                            "After RC 1\r\n\r\n")}) {
      for (const VectorLevel level : kLevels) {
        walk_beside_lines(bytes + ending, config, LineReader::kBlockSize, level, nowhere, 5);
        if (HasFailure()) return;
      }
    }
  }
}

// Generated catalogues of every layout: the scan decides nearly every paragraph (the rest are
// headings and categories, paragraphs across block ends and split titles) and comes to the same
// as the line by line reading with either level of masks.
TEST(ScanParagraphs, DecidesMostParagraphsOfGeneratedCatalogues) {
  TempDir dir;
  for (const bench::Layout layout : {bench::Layout::TopicsComma, bench::Layout::TopicsPlain,
                                     bench::Layout::Cassette, bench::Layout::BrailleReview}) {
    const std::string path = dir.file("catalogue.txt");
    ASSERT_TRUE(bench::write_synthetic_catalog(path, layout, 0.3, 20, 9));
    const std::string bytes = read_file(path);
    const Config config = bench::synthetic_config(layout, 20, false);
    const NoCandidates nowhere;
    for (const VectorLevel level : kLevels) {
      SCOPED_TRACE(std::string(bench::layout_name(layout)));
      const Walked walked = walk_beside_lines(bytes, config, std::size_t{1} << 20, level, nowhere, 50);
      if (HasFailure()) return;
      EXPECT_GT(walked.decided, walked.paragraphs * 8 / 10) << level_name(level);
    }
  }
}

// An entry the scan passed over and then left behind (the search extracted the next entry) must
// not be split from the block's bytes once they are another block's: a restart after the reader
// has moved on, and a search has passed over another entry, reads the header again over the
// same buffer.
TEST(ScanParagraphs, AnEntryLeftBehindIsNotSplitFromAnotherBlocksBytes) {
  const Config config = config_with({});
  std::string bytes = kTopicHeader + "Left behind RC 1\r\nby A\r\nRead by B\r\n\r\n" +
                      "Wanted zebra RC 2\r\nby C\r\nRead by D\r\n\r\n";
  const std::size_t left_behind_at = kTopicHeader.size();
  while (bytes.size() < LineReader::kBlockSize - 200) bytes += "Filler RC 3\r\nby E\r\nRead by F\r\n\r\n";
  bytes += std::string(LineReader::kBlockSize - bytes.size(), '\n');
  // Where the entry left behind stood, the next block holds one long line without an LF.
  bytes += "Next RC 4\r\nby G\r\n\r\n" + std::string(left_behind_at + 400, 'x') + "\r\n\r\n";
  for (int n = 0; n < 40; ++n) bytes += "More RC " + std::to_string(5 + n) + "\r\nby H\r\n\r\n";
  for (const VectorLevel level : kLevels) {
    CatalogState catalog = started(bytes, std::size_t{1} << 20, level);
    const TermCandidates zebra("zebra");
    CandidateCursor search(zebra);
    ASSERT_TRUE(skim_entries(catalog, config, search, 100));  // passes over entry 1, finds 2
    ASSERT_EQ(catalog.entry_number, 2);
    while (catalog.reader->line_start_offset().value_or(0) < LineReader::kBlockSize + 100) {
      parse_next_entry(catalog, config);
    }
    const NoCandidates nowhere;
    CandidateCursor jump(nowhere);
    EXPECT_FALSE(skim_entries(catalog, config, jump, 1));
    settle_passed_over_entry(catalog, config);
    EXPECT_TRUE(begin_catalog(catalog));
    parse_next_entry(catalog, config);
    EXPECT_EQ(catalog.entry.lines[1], "Left behind RC 1") << level_name(level);
  }
}

}  // namespace
}  // namespace qvl::testing
