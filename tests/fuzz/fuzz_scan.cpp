// The paragraph scan on any file, paragraph for paragraph beside the line by line reading. Three
// walks go over copies of the same bytes: one reads every paragraph line by line
// (skim_paragraph_by_lines), the others let the scan pass each paragraph it can decide
// (scan_paragraphs, one paragraph at a time) and read the rest line by line, one with the block
// masks made by AVX2 where the processor has it, one with those made in plain C++. After every
// paragraph all three must have come to the same: the same kind of step (no entry, an entry passed
// over, an entry extracted), the same place in the file, entry count, headings, categories, status
// texts and lines seen, the same checkpoints, and the same lines of the entry passed over; an
// entry extracted, and the entry settled into (every N steps, as Esc makes it, and at the end),
// the same field for field.
//
// Input: three control bytes, a term up to a NUL byte (at most 12 bytes; none: a jump's step,
// which sees no candidate), then the file.
//   byte 0: bit 0 option 8; bits 1-3 the most bytes one read returns; bit 4 a long line.
//   byte 1: bytes between checkpoints (1 to 256, times 64 when bit 7 of byte 2 is set).
//   byte 2: settle after every this many paragraphs (bits 0-6; 0: only at the end).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "catalog/catalog.h"
#include "catalog/paragraph_scan.h"
#include "catalog/term_candidates.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/side_by_side.h"
#include "store/config_file.h"

namespace {

using qvl::CatalogEnd;
using qvl::CatalogState;
using qvl::Config;
using qvl::SkimmedParagraph;
using qvl::fuzz::entry_dump;
using qvl::fuzz::require;

constexpr std::size_t kLongestTerm = 12;

// The lines of the entry passed over, as settling would copy them.
std::string passed_over_lines(CatalogState& catalog) {
  qvl::ParagraphLines& lines = catalog.hold.passed_over();
  lines.split_lines();
  std::string out;
  for (int i = 1; i <= lines.line_count; ++i) {
    out += std::string(lines.lines[static_cast<std::size_t>(i)]) + "\n";
  }
  return out;
}

// The checkpoints' count and spacing, and what the last one holds.
std::string checkpoints(const CatalogState& catalog) {
  std::string out =
      std::to_string(catalog.checkpoints.size()) + "/" + std::to_string(catalog.checkpoints.spacing());
  if (const qvl::ParseCheckpoint* last = catalog.checkpoints.last()) {
    out += " at " + std::to_string(last->offset) + ": " + std::to_string(last->lines_seen) + " " +
           std::to_string(last->entry_number) + " " + std::to_string(last->headings_met) + " " +
           *last->heading + "|" + *last->category + "|" + *last->status_text + "|" +
           *last->pending_status_text;
  }
  return out;
}

std::string place(const CatalogState& catalog) {
  const std::optional<std::uint64_t> offset = catalog.reader->line_start_offset();
  return offset ? std::to_string(*offset) : "in a long line";
}

struct Walk {
  CatalogState catalog;
  bool scanned = false;  // lets the scan pass the paragraphs it can decide
};

bool start(Walk& walk, const std::string& bytes, std::size_t read_size, qvl::VectorLevel level,
           std::uint64_t spacing) {
  walk.catalog.reader =
      std::make_unique<qvl::LineReader>(std::make_unique<qvl::fuzz::MemoryInput>(bytes, read_size), level);
  walk.catalog.checkpoints = qvl::ParseCheckpoints(spacing, 64);
  try {
    return qvl::begin_catalog(walk.catalog);
  } catch (const CatalogEnd&) {
    return false;
  }
}

// One paragraph; nothing when the catalogue ended.
std::optional<SkimmedParagraph> step(Walk& walk, const Config& config, qvl::CandidateCursor& candidates) {
  if (walk.scanned) {
    switch (qvl::scan_paragraphs(walk.catalog, config, candidates, {1, 1})) {
      case qvl::ScanEnd::EntryPassedOver:
        return SkimmedParagraph::EntryPassedOver;
      case qvl::ScanEnd::EntryExtracted:
        return SkimmedParagraph::EntryExtracted;
      case qvl::ScanEnd::Enough:
        return SkimmedParagraph::NoEntry;
      case qvl::ScanEnd::Undecided:
        break;
    }
  }
  try {
    return qvl::skim_paragraph_by_lines(walk.catalog, config, candidates);
  } catch (const CatalogEnd&) {
    qvl::settle_passed_over_entry(walk.catalog, config);
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  const std::uint8_t control = input.byte();
  const std::uint8_t spacing_byte = input.byte();
  const std::uint8_t settle_byte = input.byte();
  const std::string term(input.until('\0').substr(0, kLongestTerm));
  Config config = qvl::parse_config(qvl::fuzz::kCatalogConfig);
  config.options[qvl::option::kParseReferences] = control & 1;
  std::string bytes(input.rest());
  const bool long_line = (control & 0x10) != 0;
  if (long_line) bytes.insert(bytes.size() / 2, qvl::fuzz::kLongRun, term.empty() ? 'x' : term.front());
  const std::size_t read_size = qvl::fuzz::kReadSizes[(control >> 1) & 7];
  const std::uint64_t spacing = (spacing_byte + std::uint64_t{1}) * ((settle_byte & 0x80) ? 64 : 1);
  const int settle_every = settle_byte & 0x7f;

  Walk by_lines, avx2, plain;
  avx2.scanned = plain.scanned = true;
  const bool started = start(by_lines, bytes, read_size, qvl::VectorLevel::Plain, spacing);
  require(started == start(avx2, bytes, read_size, qvl::processor_vector_level(), spacing) &&
              started == start(plain, bytes, read_size, qvl::VectorLevel::Plain, spacing),
          "all walks start alike");
  if (!started) return 0;
  const qvl::NoCandidates nowhere;
  const qvl::TermCandidates term_places(term);
  const qvl::CandidateFinder& finder =
      term.empty() ? static_cast<const qvl::CandidateFinder&>(nowhere) : term_places;
  qvl::CandidateCursor by_lines_candidates(finder), avx2_candidates(finder), plain_candidates(finder);
  for (int paragraph = 1;; ++paragraph) {
    const std::optional<SkimmedParagraph> expected = step(by_lines, config, by_lines_candidates);
    for (auto [walk, candidates] :
         {std::pair{&avx2, &avx2_candidates}, std::pair{&plain, &plain_candidates}}) {
      const std::optional<SkimmedParagraph> got = step(*walk, config, *candidates);
      require(got == expected, "the same kind of step, or the end at the same paragraph");
      require(qvl::fuzz::walk_state(walk->catalog) == qvl::fuzz::walk_state(by_lines.catalog),
              "the same counts, headings and status texts",
              qvl::fuzz::walk_state(by_lines.catalog) + " / " + qvl::fuzz::walk_state(walk->catalog));
      require(checkpoints(walk->catalog) == checkpoints(by_lines.catalog), "the same checkpoints",
              checkpoints(by_lines.catalog) + " / " + checkpoints(walk->catalog));
      if (!expected) {
        require(entry_dump(walk->catalog.entry) == entry_dump(by_lines.catalog.entry),
                "the same last entry at the end");
        continue;
      }
      require(place(walk->catalog) == place(by_lines.catalog), "the same place in the file",
              place(by_lines.catalog) + " / " + place(walk->catalog));
      if (*expected == SkimmedParagraph::EntryPassedOver) {
        require(passed_over_lines(walk->catalog) == passed_over_lines(by_lines.catalog),
                "the same lines of the entry passed over",
                passed_over_lines(by_lines.catalog) + " / " + passed_over_lines(walk->catalog));
      }
      if (*expected == SkimmedParagraph::EntryExtracted) {
        require(entry_dump(walk->catalog.entry) == entry_dump(by_lines.catalog.entry),
                "the same entry extracted");
      }
    }
    if (!expected) return 0;
    if (settle_every != 0 && paragraph % settle_every == 0) {
      for (Walk* walk : {&by_lines, &avx2, &plain}) qvl::settle_passed_over_entry(walk->catalog, config);
      require(entry_dump(avx2.catalog.entry) == entry_dump(by_lines.catalog.entry) &&
                  entry_dump(plain.catalog.entry) == entry_dump(by_lines.catalog.entry),
              "the same entry where the search stops");
    }
  }
}
