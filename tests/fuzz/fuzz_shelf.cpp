// The shelf's look ahead (may_hold_candidate) on any file, against the parse: when it says an
// issue holds no candidate of a field search's term, no entry of the plain parse may match that
// term in any of the five categories; and the issue's date read from any header text is printed
// in that text as it says.
//
// Input: two control bytes, the term up to a NUL byte (at most 12 bytes are used), then the file.
//   byte 0: bit 0 option 8; bits 1-3 the most bytes one read returns.
//   byte 1: where the long run of 70000 copies of the term's first byte goes (times 256), when
//           bit 7 of byte 0 asks for it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/catalog.h"
#include "catalog/term_candidates.h"
#include "fuzz/fuzz_support.h"
#include "search/matchers.h"
#include "shelf/issue_date.h"
#include "shelf/scan_ahead.h"
#include "store/config_file.h"

namespace {

using qvl::fuzz::require;
constexpr std::size_t kLongestTerm = 12;

void check_dates(const std::string& bytes) {
  const std::string_view line = std::string_view(bytes).substr(0, bytes.find('\n'));
  const std::optional<qvl::IssueDate> date = qvl::date_in(line);
  if (!date) return;
  require(line.find(date->printed) != std::string_view::npos, "the date is printed in the text",
          date->printed);
  require(date->year >= 1900 && date->year <= 2099, "a year of four digits");
  require(date->month >= 0 && date->month <= 12, "a month or none");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  const std::uint8_t control = input.byte();
  const std::size_t run_at = static_cast<std::size_t>(input.byte()) << 8;
  const std::string term(input.until('\0').substr(0, kLongestTerm));
  std::string bytes(input.rest());
  check_dates(bytes);
  if (term.empty()) return 0;
  if ((control & 0x80) != 0) bytes.insert(std::min(run_at, bytes.size()), qvl::fuzz::kLongRun, term.front());
  const std::size_t read_size = qvl::fuzz::kReadSizes[(control >> 1) & 7];

  const qvl::TermCandidates places(term);
  const std::vector<const qvl::CandidateFinder*> finders{&places};
  qvl::fuzz::MemoryInput looked(bytes, read_size);
  if (qvl::may_hold_candidate(looked, finders)) return 0;

  qvl::Config config = qvl::parse_config(qvl::fuzz::kCatalogConfig);
  config.options[qvl::option::kParseReferences] = control & 1;
  qvl::CatalogState catalog;
  catalog.reader =
      std::make_unique<qvl::LineReader>(std::make_unique<qvl::fuzz::MemoryInput>(bytes, read_size));
  std::vector<std::unique_ptr<qvl::FieldMatcher>> matchers;
  for (int category = 1; category <= qvl::kSearchCategoryCount; ++category) {
    matchers.push_back(std::make_unique<qvl::FieldMatcher>(category, term));
  }
  try {
    if (!qvl::begin_catalog(catalog)) return 0;
    for (;;) {
      qvl::parse_next_entry(catalog, config);
      for (const auto& matcher : matchers) {
        require(!matcher->matches(catalog.entry), "an issue passed over holds no match", term);
      }
    }
  } catch (const qvl::CatalogEnd&) {
  }
  return 0;
}
