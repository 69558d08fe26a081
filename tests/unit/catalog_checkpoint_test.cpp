// A move back goes on from the nearest checkpoint a forward read recorded. Walked side by side
// with a catalogue that always rewinds and reads every paragraph again, through the same moves
// (back, forward, past the end, with and without status line draws in between), it must reach
// the same entries with the same counts, headings, status texts and heading flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog_support.h"
#include "harness/temp_dir.h"
#include "synthetic_catalog.h"

namespace qvl::testing {
namespace {

struct Walked {
  long long entry_number;
  std::string status_text, pending_status_text, heading, category;
  bool heading_changed;
  long long lines_seen;
  std::vector<std::string> lines;
  std::string title, number;
  bool ended;
  friend bool operator==(const Walked&, const Walked&) = default;
};

Walked walked(const CatalogState& catalog, bool ended) {
  return {catalog.entry_number,
          catalog.status_text,
          catalog.pending_status_text,
          catalog.current_heading,
          catalog.current_category,
          catalog.heading_changed,
          catalog.lines_seen(),
          entry_lines(catalog.entry),
          catalog.entry.field(field::kTitle),
          catalog.entry.field(field::kNumber),
          ended};
}

std::ostream& operator<<(std::ostream& out, const Walked& w) {
  out << "#" << w.entry_number << " status '" << w.status_text << "' pending '" << w.pending_status_text
      << "' heading '" << w.heading << "' category '" << w.category << "' changed " << w.heading_changed
      << " lines " << w.lines_seen << " ended " << w.ended << " first line '"
      << (w.lines.empty() ? "" : w.lines.front()) << "'";
  return out;
}

// The catalogue start as the program makes it: layout and header, a cassette catalogue's skip
// to its first heading, whose end draws the status line (clearing the flag).
void start(CatalogState& catalog, const Config& config) {
  ASSERT_TRUE(begin_catalog(catalog));
  if (catalog.kind == CatalogKind::Cassette) {
    do collect_entry(catalog, config);
    while (!catalog.heading_changed);
    catalog.heading_changed = false;
  }
}

// Makes entry `target` current as a jump does; `leap` chooses the checkpoints or the full
// re-read for a move back. Returns whether the catalogue ended on the way.
bool jump(CatalogState& catalog, const Config& config, double target, bool leap, int& leaps) {
  try {
    if (static_cast<double>(catalog.entry_number) > target) {
      start(catalog, config);
      if (leap && leap_to_checkpoint(catalog, config, target)) ++leaps;
      parse_next_entry(catalog, config);
    }
    const NoCandidates nothing;
    CandidateCursor counting(nothing);
    while (static_cast<double>(catalog.entry_number) != target) skim_next_entry(catalog, config, counting);
    settle_passed_over_entry(catalog, config);
  } catch (const CatalogEnd&) {
    return true;
  }
  return false;
}

struct Walk {
  std::string bytes;
  Config config;
  std::size_t max_read = std::size_t{1} << 20;
  std::uint64_t spacing = 256;
  std::size_t most_kept = ParseCheckpoints::kMostKept;
};

CatalogState opened(const Walk& walk, bool with_checkpoints) {
  CatalogState catalog;
  auto file = std::make_unique<MemoryFile>(walk.bytes);
  file->max_read(walk.max_read);
  catalog.reader = std::make_unique<LineReader>(std::move(file));
  if (with_checkpoints) catalog.checkpoints = ParseCheckpoints(walk.spacing, walk.most_kept);
  return catalog;
}

// Random moves, side by side: a read to the end first (as a search would make), then jumps back
// and forth, some past the end, some to fractions, draws of the status line now and then.
// Returns how many moves back went on from a checkpoint.
int walk_side_by_side(const Walk& walk, unsigned seed, int moves) {
  CatalogState reread = opened(walk, false);
  CatalogState leaping = opened(walk, true);
  start(reread, walk.config);
  start(leaping, walk.config);
  if (::testing::Test::HasFatalFailure()) return 0;
  int leaps = 0;
  int unused = 0;
  jump(reread, walk.config, 1e18, false, unused);
  jump(leaping, walk.config, 1e18, true, leaps);
  const long long last = reread.entry_number;
  std::mt19937 random(seed);
  for (int move = 0; move < moves; ++move) {
    double target = static_cast<double>(random() % static_cast<unsigned>(last + 2) + 1);
    if (random() % 9 == 0) target -= 0.5;
    if (random() % 7 == 0) target = static_cast<double>(reread.entry_number - 1);  // PgUp
    // Near the start, where the heading and category an earlier read left still show.
    if (random() % 6 == 0) target = static_cast<double>(random() % 4 + 1);
    const bool reread_ended = jump(reread, walk.config, target, false, unused);
    const bool leaping_ended = jump(leaping, walk.config, target, true, leaps);
    const Walked expected = walked(reread, reread_ended);
    const Walked got = walked(leaping, leaping_ended);
    EXPECT_EQ(expected, got) << "move " << move << " to " << target << "\n  re-read " << expected
                             << "\n  leaping " << got;
    if (::testing::Test::HasFailure()) return leaps;
    if (random() % 2 == 0) reread.heading_changed = leaping.heading_changed = false;  // a redraw
  }
  return leaps;
}

// Paragraphs a move back meets least often: entries before the first heading, headings on the first and last
// line, a category that opens an entry, "##" and "###" marks, LF and bare CR line ends, lines of spaces, a
// line longer than the reader keeps, paragraphs that are no entries, and a Ctrl-Z near the end.
std::string rough_catalogue(const std::string& header, bool cassette) {
  // Entries before the first heading: their status line shows what the read before left.
  std::string out = header + "Opening RC 1\r\nby O\r\n\r\nSecond opening RC 2\r\nby P\r\n\r\n";
  if (cassette) out += "More front words\r\n\r\n";
  for (int n = 1; n <= 300; ++n) {
    const std::string number = std::to_string(n);
    switch (n % 12) {
      case 0:
        out += cassette ? "FICTION\r\n\r\n" : "_Mysteries_\r\n\r\n";
        break;
      case 1:
        out += cassette ? "NONFICTION\r\n\r\n" : "Fiction\r\n\r\n";
        break;
      case 2:
        out += (cassette ? "Romance\r\n" : "Westerns\r\n") + ("Opened RC " + number) + "\r\nby A\r\n\r\n";
        break;
      case 3:
        out += "Closed RC " + number + "\r\nby B\r\n" + (cassette ? "Mystery" : "Mysteries") + "\r\n\r\n";
        break;
      case 4:
        out += "Marked RC " + number + "\r\nkept\r\ndropped\r\n###\r\n";
        break;
      case 5:
        out += "   Spaced RC " + number + "   \r\n   \r\nby C\n\n";
        break;
      case 6:
        out += "Bare CR\rRC " + number + "\r\nline\r\n##\r\nafter the mark\r\n\r\n";
        break;
      case 7:
        out += "No entry at all\r\njust words\r\n\r\n";
        break;
      case 8:
        if (n % 96 == 8) {
          out += "Long RC " + number + "\r\n" + std::string(70000, 'x') + "\r\n\r\n";
          break;
        }
        [[fallthrough]];
      default:
        out += "Title " + number + " RC " + number + "\r\nby D\r\nRead by E\r\n\r\n";
        break;
    }
  }
  out +=
      "Last RC 9999\r\nby Z\r\n\r\n\x1a"
      "After RC 1\r\n\r\n";
  return out;
}

TEST(Checkpoints, RoughCataloguesReachWhatARereadReaches) {
  struct Case {
    std::string header;
    bool cassette;
    Config config;
  };
  const std::vector<Case> cases{
      {kTopicHeader, false, config_with({"Fiction", "", "", "", "", "Mysteries", "Westerns"})},
      {kCassetteHeader, true, config_with({"FICTION", "NONFICTION"}, {"Mystery", "Romance"})},
  };
  for (const Case& c : cases) {
    for (const std::size_t max_read : {std::size_t{5}, std::size_t{4096}, std::size_t{1} << 20}) {
      for (const std::uint64_t spacing : {std::uint64_t{1}, std::uint64_t{700}}) {
        SCOPED_TRACE("cassette " + std::to_string(c.cassette) + " read " + std::to_string(max_read) +
                     " spacing " + std::to_string(spacing));
        Walk walk{rough_catalogue(c.header, c.cassette), c.config, max_read, spacing};
        EXPECT_GT(walk_side_by_side(walk, 11, 60), 20);
        if (HasFailure()) return;
      }
    }
  }
}

// The fixtures, each with a checkpoint at every paragraph.
TEST(Checkpoints, FixtureCataloguesReachWhatARereadReaches) {
  const Config topics = config_with({"Fiction", "Nonfiction", "", "", "", "Mysteries", "Westerns"});
  const Config cassette = config_with({"FICTION", "NONFICTION"}, {"Mystery", "Romance"});
  for (const char* name : {"topics_comma_crlf.txt", "topics_comma_lf.txt", "topics_plain.txt",
                           "braille_review.txt", "cassette.txt", "ctrl_z_middle.txt", "end_marks.txt",
                           "last_entry_unterminated.txt", "long_paragraph.txt"}) {
    SCOPED_TRACE(name);
    const std::string bytes = fixture_bytes(name);
    Walk walk{bytes, bytes.starts_with("CASSETTE") ? cassette : topics, 3, 1};
    walk_side_by_side(walk, 5, 40);
    if (HasFailure()) return;
  }
}

// Generated catalogues of every layout, several blocks long, with the list thinning out.
TEST(Checkpoints, GeneratedCataloguesReachWhatARereadReaches) {
  TempDir dir;
  for (const bench::Layout layout : {bench::Layout::TopicsComma, bench::Layout::TopicsPlain,
                                     bench::Layout::Cassette, bench::Layout::BrailleReview}) {
    SCOPED_TRACE(std::string(bench::layout_name(layout)));
    const std::string path = dir.file("catalogue.txt");
    ASSERT_TRUE(bench::write_synthetic_catalog(path, layout, 0.5, 20, 9));
    Walk walk{read_file(path), bench::synthetic_config(layout, 20), std::size_t{1} << 20, 4096, 16};
    EXPECT_GT(walk_side_by_side(walk, 3, 80), 20);
    if (HasFailure()) return;
  }
}

// The list stays within its size, the spacing grows as it thins, and the texts it keeps are
// shared between checkpoints with the same heading.
TEST(Checkpoints, TheListStaysSmallAsTheFileGrows) {
  TempDir dir;
  const std::string path = dir.file("catalogue.txt");
  ASSERT_TRUE(bench::write_synthetic_catalog(path, bench::Layout::TopicsComma, 2, 20, 4));
  const Config config = bench::synthetic_config(bench::Layout::TopicsComma, 20);
  Walk walk{read_file(path), config};
  CatalogState catalog = opened(walk, false);
  catalog.checkpoints = ParseCheckpoints(1024, 64);
  start(catalog, config);
  int leaps = 0;
  jump(catalog, config, 1e18, true, leaps);
  EXPECT_LE(catalog.checkpoints.size(), 64u);
  EXPECT_GT(catalog.checkpoints.size(), 16u);
  EXPECT_GE(catalog.checkpoints.spacing(), walk.bytes.size() / 128);
  // 64 checkpoints with a handful of distinct headings: far below one copy of the texts each.
  EXPECT_LT(catalog.checkpoints.bytes_held(), 64 * sizeof(ParseCheckpoint) + 64 * 200);
}

// What the checkpoints were read under must still hold, or a move back reads from the start.
TEST(Checkpoints, AChangedFileOrListDropsThem) {
  const Config base = config_with({"Fiction", "", "", "", "", "Mysteries", "Westerns"});
  const std::string bytes = rough_catalogue(kTopicHeader, false);
  struct Case {
    const char* name;
    void (*change)(MemoryFile&, Config&);
  };
  const std::vector<Case> cases{
      {"file modified", [](MemoryFile& file, Config&) { file.touch(); }},
      {"file grew", [](MemoryFile& file, Config&) { file.bytes() += "More RC 1\r\n\r\n"; }},
      {"heading list",
       [](MemoryFile&, Config& config) {
         config.headings[6] = "Romance";
         config.lists_changed();
       }},
      {"seek fails", [](MemoryFile& file, Config&) { file.fail_seek(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config config = base;
    auto owned = std::make_unique<MemoryFile>(bytes);
    MemoryFile& file = *owned;
    CatalogState catalog;
    catalog.reader = std::make_unique<LineReader>(std::move(owned));
    catalog.checkpoints = ParseCheckpoints(256);
    start(catalog, config);
    int leaps = 0;
    jump(catalog, config, 200, true, leaps);
    c.change(file, config);
    start(catalog, config);
    const long long lines_after_start = catalog.lines_seen();
    EXPECT_FALSE(leap_to_checkpoint(catalog, config, 150));
    EXPECT_EQ(catalog.lines_seen(), lines_after_start) << "the read is where the start left it";
    jump(catalog, config, 150, true, leaps);
    EXPECT_EQ(catalog.entry_number, 150);
    EXPECT_EQ(leaps, 0);
  }
}

// Options are no part of what the checkpoints depend on: with option 8 switched on after a read
// to the end, moves back still leap, and reach what a re-read under the new option reaches.
TEST(Checkpoints, AnOptionSwitchedKeepsThem) {
  Walk walk;
  walk.bytes = rough_catalogue(kTopicHeader, false);
  walk.config = config_with({"Fiction", "", "", "", "", "Mysteries", "Westerns"});
  CatalogState reread = opened(walk, false);
  CatalogState leaping = opened(walk, true);
  start(reread, walk.config);
  start(leaping, walk.config);
  int leaps = 0;
  int unused = 0;
  jump(reread, walk.config, 1e18, false, unused);
  jump(leaping, walk.config, 1e18, true, leaps);
  walk.config.options[option::kParseReferences] = 1;  // in place, as the speech options menu does
  for (const double target : {150.0, 100.0, 40.0}) {
    const bool reread_ended = jump(reread, walk.config, target, false, unused);
    const bool leaping_ended = jump(leaping, walk.config, target, true, leaps);
    EXPECT_EQ(walked(reread, reread_ended), walked(leaping, leaping_ended)) << "to " << target;
    EXPECT_EQ(reread.entry.field(field::kPrequel), leaping.entry.field(field::kPrequel));
    EXPECT_EQ(reread.entry.field(field::kSequel), leaping.entry.field(field::kSequel));
  }
  EXPECT_EQ(leaps, 3) << "each move back went on from a checkpoint";
}

}  // namespace
}  // namespace qvl::testing
