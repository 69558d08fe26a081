// The auto-search's step on any file and any terms: the plain parse matching every entry, and
// the step that extracts only the entries in whose bytes some term occurs whole, walked side by
// side over two copies of the same bytes. After every step both must have the same counts,
// headings and status texts; every entry the parse finds a term in must be one the step
// extracted, with the same term; at the end both must stand on the same last entry.
//
// Input: two control bytes, the terms each ended by a NUL byte (an empty term counts; at most 16
// bytes of each are used), then the file.
//   byte 0: bit 0 option 8; bits 1-3 the most bytes one read returns.
//   byte 1: the number of terms to read (0 to 8, taken modulo 9).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/term_candidates.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/side_by_side.h"
#include "search/matchers.h"
#include "store/config_file.h"

namespace {

using qvl::CatalogEnd;
using qvl::CatalogState;

std::string lines(const qvl::Entry& entry) {
  std::string out;
  for (int i = 1; i <= entry.line_count; ++i) out += entry.lines[i] + "\n";
  return out;
}

bool start(CatalogState& catalog, const std::string& bytes, std::size_t read_size) {
  catalog.reader =
      std::make_unique<qvl::LineReader>(std::make_unique<qvl::fuzz::MemoryInput>(bytes, read_size));
  try {
    return qvl::begin_catalog(catalog);
  } catch (const CatalogEnd&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  const std::uint8_t control = input.byte();
  const int term_count = input.byte() % 9;
  std::vector<std::string> terms;
  for (int k = 0; k < term_count; ++k) terms.emplace_back(input.until('\0').substr(0, 16));
  if (terms.empty()) return 0;  // the search refuses an empty list before it steps
  qvl::Config config = qvl::parse_config(qvl::fuzz::kCatalogConfig);
  config.options[qvl::option::kParseReferences] = control & 1;
  const std::string bytes(input.rest());
  const std::size_t read_size = qvl::fuzz::kReadSizes[(control >> 1) & 7];

  CatalogState plain;
  CatalogState skimmed;
  const bool started = start(plain, bytes, read_size);
  qvl::fuzz::require(started == start(skimmed, bytes, read_size), "both walks start alike");
  if (!started) return 0;
  qvl::AutoSearchMatcher plain_matcher(terms);
  qvl::AutoSearchMatcher skim_matcher(terms);
  const qvl::AnyTermCandidates term_places(terms);
  qvl::CandidateCursor candidates(term_places);
  for (;;) {
    const auto [plain_ended, skim_ended, extracted] =
        qvl::fuzz::step_side_by_side(plain, skimmed, config, candidates);
    qvl::fuzz::require(plain_ended == skim_ended, "both walks end at the same step");
    qvl::fuzz::require(qvl::fuzz::walk_state(plain) == qvl::fuzz::walk_state(skimmed),
                       "the same counts, headings and status texts",
                       qvl::fuzz::walk_state(plain) + " / " + qvl::fuzz::walk_state(skimmed));
    if (plain_ended) {
      qvl::fuzz::require(lines(plain.entry) == lines(skimmed.entry), "the same last entry");
      return 0;
    }
    const auto plain_hit = plain_matcher.first_hit(plain.entry);
    if (plain_hit) {
      qvl::fuzz::require(extracted, "an entry holding a term is extracted", lines(plain.entry));
      qvl::fuzz::require(skim_matcher.first_hit(skimmed.entry) == plain_hit, "the same term hits");
    }
  }
}
