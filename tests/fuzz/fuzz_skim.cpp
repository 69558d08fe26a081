// The forward step of a field search (skim_next_entry) on any file, walked side by side with the
// plain parse (parse_next_entry) over a second copy of the same bytes. After every step both
// must have the same entry count, headings, categories, status texts and lines seen; an entry
// the search passed over must be one the field search does not match; an entry it extracted, and
// the entry it settles into (as Esc makes it, or at the catalogue's end), must equal the parse's.
//
// Input: four control bytes, the term up to a NUL byte (at most 12 bytes are used), then the file.
//   byte 0: bit 0 option 8; bits 1-3 the most bytes one read returns; bit 4 the long run.
//   byte 1: the category searched (1 to 5, taken modulo 5).
//   byte 2: settle after every this many steps (0: only at the end).
//   byte 3: where the long run of 70000 copies of the term's first byte goes (times 256).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/catalog.h"
#include "catalog/term_candidates.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/side_by_side.h"
#include "search/matchers.h"
#include "store/config_file.h"

namespace {

using qvl::CatalogEnd;
using qvl::CatalogState;
using qvl::Config;
using qvl::fuzz::entry_dump;
using qvl::fuzz::require;
constexpr std::size_t kLongestTerm = 12;

// Starts a catalogue over the bytes as the program does; false when the layout is unknown or the
// file ends in its front matter.
bool start(CatalogState& catalog, const std::string& bytes, std::size_t read_size, const Config& config) {
  catalog.reader =
      std::make_unique<qvl::LineReader>(std::make_unique<qvl::fuzz::MemoryInput>(bytes, read_size));
  try {
    if (!qvl::begin_catalog(catalog)) return false;
    if (catalog.kind == qvl::CatalogKind::Cassette) {
      while (!catalog.heading_changed) qvl::collect_entry(catalog, config);
    }
  } catch (const CatalogEnd&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  const std::uint8_t control = input.byte();
  const int category = input.byte() % qvl::kSearchCategoryCount + 1;
  const int settle_every = input.byte();
  const std::size_t run_at = static_cast<std::size_t>(input.byte()) << 8;
  const std::string term(input.until('\0').substr(0, kLongestTerm));
  if (term.empty()) return 0;  // the search refuses an empty term before it steps

  Config config = qvl::parse_config(qvl::fuzz::kCatalogConfig);
  config.options[qvl::option::kParseReferences] = control & 1;
  std::string bytes(input.rest());
  const bool long_run = (control & 0x10) != 0;
  if (long_run) bytes.insert(std::min(run_at, bytes.size()), qvl::fuzz::kLongRun, term.front());
  const std::size_t read_size =
      qvl::fuzz::kReadSizes[long_run ? 4 + ((control >> 1) & 3) : (control >> 1) & 7];

  CatalogState plain;
  CatalogState skimmed;
  const bool started = start(plain, bytes, read_size, config);
  require(started == start(skimmed, bytes, read_size, config), "both walks start alike");
  if (!started) return 0;
  const qvl::FieldMatcher matcher(category, term);
  const qvl::TermCandidates term_places(term);
  qvl::CandidateCursor candidates(term_places);
  for (int step = 1;; ++step) {
    const auto [plain_ended, skim_ended, extracted] =
        qvl::fuzz::step_side_by_side(plain, skimmed, config, candidates);
    require(plain_ended == skim_ended, "both walks end at the same step");
    require(qvl::fuzz::walk_state(plain) == qvl::fuzz::walk_state(skimmed),
            "the same counts, headings and status texts",
            qvl::fuzz::walk_state(plain) + " / " + qvl::fuzz::walk_state(skimmed));
    if (plain_ended) {
      require(entry_dump(plain.entry) == entry_dump(skimmed.entry), "the same last entry at the end");
      return 0;
    }
    if (!extracted) {
      require(!matcher.matches(plain.entry), "an entry passed over does not match",
              term + " / " + entry_dump(plain.entry));
    }
    if (extracted || (settle_every != 0 && step % settle_every == 0)) {
      qvl::settle_passed_over_entry(skimmed, config);
      require(entry_dump(plain.entry) == entry_dump(skimmed.entry), "the same entry where the search stops",
              entry_dump(plain.entry) + " / " + entry_dump(skimmed.entry));
    }
  }
}
