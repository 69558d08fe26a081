// Moves back through checkpoints on any file. Two catalogues read the same bytes through the
// same moves: one always starts again and reads every paragraph (the plain rewind), the other goes
// on from the nearest checkpoint its earlier reads recorded. After every move both must have
// the same entry count, headings, categories, status texts, heading flag, lines seen and current
// entry, and both must end at the same moves.
//
// Input: four control bytes, eight move bytes, then the file.
//   byte 0: bit 0 option 8; bits 1-3 the most bytes one read returns; bit 4 a long line in the
//           middle of the file; bits 5-7 the status line is drawn after a move when set in its
//           move byte's top bits (none, sometimes, always).
//   byte 1: bytes between checkpoints (1 to 256).
//   byte 2: checkpoints kept before the list thins out (2 to 257).
//   byte 3: the first move reads this far (times 4 entries; 255: to the end).
//   bytes 4-11: each move's target, counted from the entries seen so far: 0 to 199 an entry
//           number, 200 to 219 one before the current entry, 220 and above a fraction or past
//           the end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/catalog.h"
#include "fuzz/fuzz_support.h"
#include "store/config_file.h"

namespace {

using qvl::CatalogEnd;
using qvl::CatalogState;
using qvl::Config;

std::string state(const CatalogState& c, bool ended) {
  std::string out = std::to_string(c.entry_number) + "|" + c.status_text + "|" + c.pending_status_text + "|" +
                    c.current_heading + "|" + c.current_category + "|" + std::to_string(c.heading_changed) +
                    "|" + std::to_string(c.lines_seen()) + "|" + std::to_string(ended) + "|";
  for (int i = 1; i <= c.entry.line_count; ++i) out += c.entry.lines[i] + "\n";
  return out + c.entry.field(qvl::field::kTitle) + "|" + c.entry.field(qvl::field::kNumber);
}

// The catalogue start as the program makes it; a cassette catalogue's skip ends in a draw of
// the status line. False when the layout is unknown or the file ends in its front matter.
bool start(CatalogState& catalog, const Config& config) {
  try {
    if (!qvl::begin_catalog(catalog)) return false;
    if (catalog.kind == qvl::CatalogKind::Cassette) {
      do qvl::collect_entry(catalog, config);
      while (!catalog.heading_changed);
      catalog.heading_changed = false;
    }
  } catch (const CatalogEnd&) {
    return false;
  }
  return true;
}

// A jump to `target`, going on from a checkpoint when `leap`; true when the catalogue ended.
bool jump(CatalogState& catalog, const Config& config, double target, bool leap) {
  try {
    if (static_cast<double>(catalog.entry_number) > target) {
      qvl::fuzz::require(start(catalog, config), "a catalogue that started once starts again");
      if (leap) qvl::leap_to_checkpoint(catalog, config, target);
      qvl::parse_next_entry(catalog, config);
    }
    const qvl::NoCandidates nothing;
    qvl::CandidateCursor counting(nothing);
    while (static_cast<double>(catalog.entry_number) != target) {
      qvl::skim_next_entry(catalog, config, counting);
    }
    qvl::settle_passed_over_entry(catalog, config);
  } catch (const CatalogEnd&) {
    return true;
  }
  return false;
}

CatalogState opened(const std::string& bytes, std::size_t read_size) {
  CatalogState catalog;
  catalog.reader =
      std::make_unique<qvl::LineReader>(std::make_unique<qvl::fuzz::MemoryInput>(bytes, read_size));
  return catalog;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  const std::uint8_t control = input.byte();
  const std::uint64_t spacing = std::uint64_t{input.byte()} + 1;
  const std::size_t most_kept = std::size_t{input.byte()} + 2;
  const std::uint8_t first_read = input.byte();
  std::uint8_t moves[8];
  for (std::uint8_t& move : moves) move = input.byte();

  Config config = qvl::parse_config(qvl::fuzz::kCatalogConfig);
  config.options[qvl::option::kParseReferences] = control & 1;
  std::string bytes(input.rest());
  if ((control & 0x10) != 0) bytes.insert(bytes.size() / 2, qvl::fuzz::kLongRun, 'w');
  const std::size_t read_size = qvl::fuzz::kReadSizes[(control >> 1) & 7];
  const int draws = control >> 5;  // 0 never, 7 after every move

  CatalogState reread = opened(bytes, read_size);
  CatalogState leaping = opened(bytes, read_size);
  leaping.checkpoints = qvl::ParseCheckpoints(spacing, most_kept);
  const bool started = start(reread, config);
  qvl::fuzz::require(started == start(leaping, config), "both start alike");
  if (!started) return 0;

  const double first_target = first_read == 255 ? 1e18 : 4.0 * first_read + 1;
  bool reread_ended = jump(reread, config, first_target, false);
  bool leaping_ended = jump(leaping, config, first_target, true);
  qvl::fuzz::require(state(reread, reread_ended) == state(leaping, leaping_ended), "the first read alike");
  long long most_seen = reread.entry_number;
  for (const std::uint8_t move : moves) {
    double target = 0;
    if (move < 200) {
      target = static_cast<double>(move % (most_seen + 2));
    } else if (move < 220) {
      target = static_cast<double>(reread.entry_number - 1);
    } else {
      target = (move & 1) != 0 ? static_cast<double>(most_seen) + 1 : (move - 220) / 3.0;
    }
    if (target == 0) continue;  // a jump to 0 changes nothing
    reread_ended = jump(reread, config, target, false);
    leaping_ended = jump(leaping, config, target, true);
    const std::string expected = state(reread, reread_ended);
    const std::string got = state(leaping, leaping_ended);
    qvl::fuzz::require(expected == got, "a move from a checkpoint reaches what a re-read reaches",
                       expected + " / " + got);
    if (reread.entry_number > most_seen) most_seen = reread.entry_number;
    if ((move >> 5) < draws) reread.heading_changed = leaping.heading_changed = false;
  }
  return 0;
}
