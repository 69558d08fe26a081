#include <optional>
#include <stdexcept>
#include <string_view>

#include "catalog/book_number.h"
#include "catalog/catalog.h"

namespace qvl {
namespace {

constexpr std::string_view kTopicsComma = "Talking Book Topics,";
constexpr std::string_view kTopicsPlain = "Talking Book Topics";
constexpr std::string_view kCassette = "CASSETTE";
constexpr std::string_view kBrailleReview = "Braille Book Review,";
constexpr std::string_view kBrailleMarker = "  BR";
// How far past the issue header the start looks for a line that only an issue of the digital
// years holds.
constexpr std::uint64_t kRulesLookAheadBytes = std::uint64_t{1} << 20;

CatalogKind kind_of_title_line(std::string_view line) {
  if (line.starts_with(kTopicsComma)) return CatalogKind::TopicsComma;
  if (line == kTopicsPlain) return CatalogKind::TopicsPlain;
  if (line.starts_with(kCassette)) return CatalogKind::Cassette;
  if (line.starts_with(kBrailleReview)) return CatalogKind::BrailleReview;
  return CatalogKind::Unrecognised;
}

// The next line when it ends within kLongestDetectedLine bytes of its start; nothing for a
// longer one, which is not read beyond that.
std::optional<std::string_view> next_bounded_line(LineReader& reader) {
  const std::optional<std::uint64_t> start = reader.line_start_offset();
  if (!start) return std::nullopt;
  return reader.next_view_ending_by(*start + kLongestDetectedLine);
}

// Reads up to and with the issue title line (see begin_catalog) and returns its layout, with
// its text in `title`; Unrecognised when no line within the bounds is one. The file's end
// before the first non-blank line is the catalogue's end, as it always was; met later, it only
// ends the search.
CatalogKind read_to_title_line(LineReader& reader, std::string& title) {
  int non_blank_lines = 0;
  for (;;) {
    const std::optional<std::uint64_t> start = reader.line_start_offset();
    if (!start || *start >= kTitleSearchBytes || non_blank_lines >= kTitleSearchLines) {
      return CatalogKind::Unrecognised;
    }
    std::optional<std::string_view> line;
    if (non_blank_lines == 0) {
      line = next_bounded_line(reader);
    } else {
      try {
        line = next_bounded_line(reader);
      } catch (const CatalogEnd&) {
        return CatalogKind::Unrecognised;
      }
    }
    if (!line) return CatalogKind::Unrecognised;
    if (line->empty()) continue;
    ++non_blank_lines;
    if (const CatalogKind kind = kind_of_title_line(*line); kind != CatalogKind::Unrecognised) {
      title.assign(*line);
      return kind;
    }
  }
}

// The header's lines are read as bounded as the title line: one that does not end within
// kLongestDetectedLine bytes makes `complete` false.
struct HeaderReader {
  LineReader& reader;
  bool complete = true;

  std::string_view next() {
    if (!complete) return {};
    const std::optional<std::string_view> line = next_bounded_line(reader);
    if (!line) complete = false;
    return line.value_or(std::string_view());
  }
};

// Header lines 1 to 3 are the three lines after the one that follows the title line.
bool read_three_line_header(CatalogState& catalog) {
  HeaderReader header{*catalog.reader};
  header.next();
  for (int line = 1; line <= 3; ++line) catalog.issue_header[line].assign(header.next());
  return header.complete;
}

// Header line 1 is the title line; line 2 joins the second and third lines after it; line 3 is
// the fifth line after it.
bool read_split_header(CatalogState& catalog, std::string_view title) {
  HeaderReader header{*catalog.reader};
  catalog.issue_header[1].assign(title);
  header.next();
  catalog.issue_header[2].assign(header.next());
  catalog.issue_header[2] += ' ';
  catalog.issue_header[2] += header.next();
  header.next();
  catalog.issue_header[3].assign(header.next());
  return header.complete;
}

// From the first byte to the end of the issue header: the kind, the header lines and what the
// layout sets. Returns false for a file of no known layout.
bool read_title_and_header(CatalogState& catalog) {
  std::string title;
  const CatalogKind kind = read_to_title_line(*catalog.reader, title);
  catalog.kind = kind;
  bool complete = false;
  switch (kind) {
    case CatalogKind::TopicsComma:
      complete = read_three_line_header(catalog);
      catalog.uses_topic_headings = true;
      break;
    case CatalogKind::TopicsPlain:
    case CatalogKind::Cassette:
      complete = read_split_header(catalog, title);
      if (kind == CatalogKind::TopicsPlain) catalog.uses_topic_headings = true;
      break;
    case CatalogKind::BrailleReview:
      catalog.record_marker = kBrailleMarker;
      complete = read_three_line_header(catalog);
      catalog.uses_topic_headings = true;
      break;
    case CatalogKind::Unrecognised:
      break;
  }
  if (!complete) catalog.kind = CatalogKind::Unrecognised;
  return complete;
}

// Reads on from the end of the header, about kRulesLookAheadBytes (to the end of the block that
// holds its last byte), for a line that only an issue of the digital years holds. Leaves the
// reader wherever that took it. The lines go through the reader's own loop and most are passed
// over on one look for "DB", so that the look costs little beside the reading of a catalogue.
EntryRules rules_ahead(LineReader& reader) {
  const std::optional<std::uint64_t> body = reader.line_start_offset();
  if (!body) return EntryRules::RecordMarker;
  bool digital = false;
  try {
    reader.read_lines_ending_by(*body + kRulesLookAheadBytes, [&digital](std::string_view line) {
      digital = line.find("DB") != std::string_view::npos && holds_digital_number_line(line);
      return !digital;
    });
  } catch (const CatalogEnd&) {
  }
  return digital ? EntryRules::DigitalNumbers : EntryRules::RecordMarker;
}

// The same look for a Braille Book Review: one whose opening megabyte holds no record marker at
// all ("  BR", two spaces: a web page or PDF folds them into one) but lines ended by a BR number
// is read by its numbers. One marker anywhere there keeps the marker alone, as printed issues
// always read.
EntryRules braille_rules_ahead(LineReader& reader, std::string_view marker) {
  const std::optional<std::uint64_t> body = reader.line_start_offset();
  if (!body) return EntryRules::RecordMarker;
  bool marker_seen = false;
  bool number_lines = false;
  try {
    reader.read_lines_ending_by(*body + kRulesLookAheadBytes, [&](std::string_view line) {
      if (line.find("BR") == std::string_view::npos) return true;
      marker_seen = line.find(marker) != std::string_view::npos;
      number_lines = number_lines || ends_with_braille_number(line);
      return !marker_seen;
    });
  } catch (const CatalogEnd&) {
  }
  return number_lines && !marker_seen ? EntryRules::DigitalNumbers : EntryRules::RecordMarker;
}

// Chooses the entry rules of a catalogue whose header was just read, and leaves the reader at
// the header's end with the lines seen there.
void choose_entry_rules(CatalogState& catalog) {
  LineReader& reader = *catalog.reader;
  const std::optional<FileIdentity> file = reader.file_identity();
  CatalogState::RulesChosenFor& chosen_for = catalog.rules_chosen_for;
  if (file && chosen_for.file == file && chosen_for.reader == &reader) return;
  catalog.entry_rules = catalog.kind == CatalogKind::BrailleReview
                            ? braille_rules_ahead(reader, catalog.record_marker)
                            : rules_ahead(reader);
  chosen_for = {&reader, file};
  // Back to the header's end the way every start gets there (a seek would need the file to
  // seek, and would count as a place remembered in a file that cannot tell its identity).
  reader.rewind();
  reader.reset_lines_seen();
  read_title_and_header(catalog);
}

}  // namespace

bool begin_catalog(CatalogState& catalog) {
  if (!begin_catalog_header(catalog)) return false;
  choose_entry_rules(catalog);
  return true;
}

bool begin_catalog_header(CatalogState& catalog) {
  if (!catalog.reader) throw std::logic_error("begin_catalog: no catalogue file is open");
  LineReader& reader = *catalog.reader;
  reader.rewind();
  reader.reset_lines_seen();
  catalog.hold.forget();  // its views went with the rewind
  catalog.entry_number = 0;
  catalog.headings_met = 0;
  catalog.checkpoints.read_started();
  catalog.status_text.clear();
  catalog.pending_status_text.clear();
  catalog.carried_over = {};
  catalog.kind = CatalogKind::Unrecognised;

  return read_title_and_header(catalog);
}

}  // namespace qvl
