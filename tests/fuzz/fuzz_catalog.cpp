// The catalogue parser on any file: layout detection and issue header, then every entry to the
// end of the catalogue, as the command loop reads them. Each entry must be well formed, the
// heading lookups must answer as plain comparisons would, memory held by the reader stays
// bounded, and a restart from the first byte gives the same entries again.
//
// Input: six control bytes, optionally extra subtitle lines up to a NUL byte, then the file.
//   byte 0: bit 0 option 8; bits 1-3 the most bytes one read returns; bits 4-6 all set: a run
//           of 70000 copies of byte 1 goes in at the offset given by bytes 2 and 3 (a line
//           longer than the reader keeps); bit 7: the file shrinks while it is read.
//   byte 4: after which entry the file shrinks (low 4 bits) and to what share of its size.
//   byte 5: bit 7: extra subtitle lines follow; low 4 bits: after which entry the user adds
//           the first line of the entry shown to the heading list (0: never).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/book_number.h"
#include "catalog/catalog.h"
#include "fuzz/fuzz_support.h"
#include "store/config_file.h"
#include "store/text_lines.h"
#include "text/cp437.h"

namespace {

using qvl::CatalogEnd;
using qvl::CatalogKind;
using qvl::CatalogState;
using qvl::Config;
using qvl::Entry;
using qvl::fuzz::require;

using qvl::fuzz::kCatalogConfig;
using qvl::fuzz::kLongRun;
using qvl::fuzz::kReadSizes;

struct Plan {
  bool parse_references = false;
  std::size_t read_size = 0;
  long long shrink_after = -1;  // entry after which the file shrinks
  std::size_t shrink_to = 0;
  long long add_heading_after = -1;
};

// What a walk through the catalogue saw, to compare two walks.
struct Walk {
  CatalogKind kind = CatalogKind::Unrecognised;
  std::vector<std::string> entries;
  long long lines_seen = 0;
  friend bool operator==(const Walk&, const Walk&) = default;
};

// The lists upper-cased, for plain comparisons.
struct UpperLists {
  explicit UpperLists(const Config& config) : subtitle_text(qvl::text::to_upper(config.subtitle_text)) {
    for (const std::string& heading : config.headings) headings.push_back(qvl::text::to_upper(heading));
  }
  std::vector<std::string> headings;
  std::string subtitle_text;
};

// The heading lookups answer as comparisons with the lists would.
void check_lookups(const CatalogState& catalog, const UpperLists& lists, std::string_view line) {
  const std::string upper = qvl::text::to_upper(line);
  int first_equal = 0;
  for (std::size_t i = 0; i < lists.headings.size() && first_equal == 0; ++i) {
    if (lists.headings[i] == upper) first_equal = static_cast<int>(i) + 1;
  }
  require(catalog.matcher.topic_item(line) == first_equal, "topic item lookup", line);
  const bool cassette_heading = (first_equal == 1 || first_equal == 2);
  require(catalog.matcher.is_cassette_heading(line) == cassette_heading, "cassette heading lookup", line);
  require(catalog.matcher.in_subtitle_text(line) == (lists.subtitle_text.find(upper) != std::string::npos),
          "subtitle text lookup", line);
}

// An upper-cased reference: "RC " and anything, as in the cassette years, or, under the digital
// rules, a digital kind, at most one space and a digit, and anything after them up to the closing
// parenthesis.
bool is_reference(std::string_view reference, qvl::EntryRules rules) {
  if (reference.empty() || reference.starts_with("RC ")) return true;
  if (rules == qvl::EntryRules::RecordMarker) return false;
  if (qvl::text::to_upper(reference) != reference) return false;
  for (const std::string_view kind : {"DBC", "TBC", "DB", "TB", "RC"}) {
    if (!reference.starts_with(kind)) continue;
    std::size_t digit = kind.size();
    if (digit < reference.size() && reference[digit] == ' ') ++digit;
    return digit < reference.size() && reference[digit] >= '0' && reference[digit] <= '9';
  }
  return false;
}

void check_reference(const Entry& entry, int start, qvl::EntryRules rules) {
  const std::string reference = qvl::extract_reference(entry, start, rules);
  require(is_reference(reference, rules),
          "a reference opens with rc or a digital kind and a digit, upper-cased", reference);
}

void check_entry(const CatalogState& catalog, const Config& config, const UpperLists& lists) {
  const Entry& entry = catalog.entry;
  require(catalog.entry_parsed == 1, "the step ends on a parsed entry");
  require(entry.line_count >= 2 && entry.line_count <= qvl::kMaxEntryLines, "an entry has 2 to 50 lines");
  for (int i = 1; i <= entry.line_count; ++i) {
    const std::string& line = entry.lines[i];
    require(!line.empty() && line.front() != ' ' && line.back() != ' ',
            "entry lines are trimmed and not empty", line);
    require(line.find_first_of("\r\n\x1a") == std::string::npos, "no line end or Ctrl-Z in a line", line);
    require(line.size() <= qvl::LineReader::kMaxKeptLineBytes, "lines are kept to a bounded length");
    check_lookups(catalog, lists, line);
  }
  const std::string_view marker = qvl::text::trim_spaces(catalog.record_marker);
  const std::string& number = entry.field(qvl::field::kNumber);
  // A digital number stands alone in its field (an RC number behind the marker may too), in a
  // Talking Book Topics issue or in a Braille Book Review read by its numbers (one without the
  // two-space marker, as its web page and PDF are).
  const bool numbers_read = marker == "RC" || catalog.entry_rules == qvl::EntryRules::DigitalNumbers;
  const bool digital = numbers_read && qvl::book_number_length_at(number, 0) == number.size();
  require(number.starts_with(marker) || digital,
          "the book number begins with the marker or is a digital book number alone", number);
  if (catalog.entry_rules == qvl::EntryRules::RecordMarker) {
    require(entry.annotation_end == entry.line_count,
            "under the record marker's rules the annotation runs to the last line");
  } else if (entry.annotation_end != entry.line_count) {
    // What is left out closes the entry: its number repeated (wrapped or not), download links.
    require(entry.annotation_end >= entry.annotation_start - 1 && entry.annotation_end < entry.line_count,
            "only lines of the annotation close an entry");
    const std::string& closing = entry.lines[entry.annotation_end + 1];
    require(
        qvl::book_number_length_at(closing, 0) != 0 || qvl::text::to_lower(closing).starts_with("download"),
        "the first line left out repeats a number or is a download link", closing);
  }
  if (!config.option_on(qvl::option::kParseReferences)) {
    require(entry.reference_position >= 1 &&
                static_cast<std::size_t>(entry.reference_position) <= entry.text.size(),
            "the reference position lies inside the entry text");
  }
  for (int field : {qvl::field::kPrequel, qvl::field::kSequel}) {
    const std::string& reference = entry.field(field);
    require(is_reference(reference, catalog.entry_rules), "prequel and sequel are rc or digital numbers",
            reference);
  }
  const int size = static_cast<int>(entry.text.size());
  for (int start : {-1, 0, 1, entry.reference_position, size / 2, size, size + 1}) {
    check_reference(entry, start, catalog.entry_rules);
  }
}

Walk walk(CatalogState& catalog, qvl::fuzz::MemoryInput& file, Config config, const Plan& plan) {
  Walk seen;
  UpperLists lists(config);
  const std::size_t memory_bound = qvl::LineReader::kBlockSize + 3 * qvl::LineReader::kMaxKeptLineBytes;
  try {
    const bool recognised = qvl::begin_catalog(catalog);
    seen.kind = catalog.kind;
    require(recognised == (catalog.kind != CatalogKind::Unrecognised), "refusal and kind agree");
    if (!recognised) return seen;
    if (catalog.kind == CatalogKind::Cassette) {
      // The front matter up to the first heading or category, as the catalogue start skips it.
      catalog.heading_changed = false;
      while (!catalog.heading_changed) qvl::collect_entry(catalog, config);
    }
    for (;;) {
      const long long before = catalog.entry_number;
      qvl::parse_next_entry(catalog, config);
      require(catalog.entry_number == before + 1, "each step moves one entry on");
      check_entry(catalog, config, lists);
      require(catalog.reader->bytes_held() <= memory_bound, "the reader's memory stays bounded");
      const Entry& entry = catalog.entry;
      seen.entries.push_back(entry.field(qvl::field::kNumber) + "|" + entry.field(qvl::field::kTitle) + "|" +
                             std::to_string(entry.line_count));
      if (catalog.entry_number == plan.shrink_after) file.truncate(plan.shrink_to);
      if (catalog.entry_number == plan.add_heading_after && config.headings.size() < qvl::kHeadingCapacity) {
        config.headings.push_back(catalog.entry.lines[1]);
        config.lists_changed();
        lists = UpperLists(config);
      }
    }
  } catch (const CatalogEnd&) {
  }
  seen.lines_seen = catalog.lines_seen();
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  const std::uint8_t control = input.byte();
  const std::uint8_t fill = input.byte();
  const std::size_t run_at = static_cast<std::size_t>(input.byte()) << 8 | input.byte();
  const std::uint8_t shrink = input.byte();
  const std::uint8_t lists = input.byte();

  Config config = qvl::parse_config(kCatalogConfig);
  if (lists & 0x80) {
    for (const std::string_view line : qvl::split_text_lines(input.until('\0'))) {
      const std::string_view item = qvl::text::trim_spaces(line);
      if (item.empty() || config.subtitles.size() >= qvl::kSubtitleCapacity) continue;
      config.subtitles.emplace_back(item);
      config.subtitle_text += item;
    }
  }
  config.options[qvl::option::kParseReferences] = control & 1;

  std::string bytes(input.rest());
  const bool long_run = (control & 0x70) == 0x70;
  if (long_run) {
    bytes.insert(std::min(run_at, bytes.size()), kLongRun, static_cast<char>(fill));
  }
  Plan plan;
  // (A file with the long run is read in pieces of 64 bytes or more, to keep runs quick.)
  plan.read_size = kReadSizes[long_run ? 4 + ((control >> 1) & 3) : (control >> 1) & 7];
  if (control & 0x80) {
    plan.shrink_after = shrink & 0x0f;
    plan.shrink_to = bytes.size() * (shrink >> 4) / 16;
  }
  if (lists & 0x0f) plan.add_heading_after = lists & 0x0f;

  auto owned = std::make_unique<qvl::fuzz::MemoryInput>(bytes, plan.read_size);
  qvl::fuzz::MemoryInput& file = *owned;
  CatalogState catalog;
  catalog.reader = std::make_unique<qvl::LineReader>(std::move(owned));
  const Walk first = walk(catalog, file, config, plan);
  if (plan.shrink_after >= 0) return 0;  // the file is another one now
  const Walk again = walk(catalog, file, config, plan);
  require(first == again, "a restart from the first byte gives the same entries");
  return 0;
}
