#include "catalog/catalog.h"

#include <stdexcept>
#include <string_view>

namespace qvl {
namespace {

constexpr std::string_view kTopicsComma = "Talking Book Topics,";
constexpr std::string_view kTopicsPlain = "Talking Book Topics";
constexpr std::string_view kCassette = "CASSETTE";
constexpr std::string_view kBrailleReview = "Braille Book Review,";
constexpr std::string_view kBrailleMarker = "  BR";

CatalogKind kind_of_first_line(std::string_view line) {
  if (line.starts_with(kTopicsComma)) return CatalogKind::TopicsComma;
  if (line == kTopicsPlain) return CatalogKind::TopicsPlain;
  if (line.starts_with(kCassette)) return CatalogKind::Cassette;
  if (line.starts_with(kBrailleReview)) return CatalogKind::BrailleReview;
  return CatalogKind::Unrecognised;
}

// Header lines 1 to 3 are the three lines after the one that follows the first line.
void read_three_line_header(CatalogState& catalog) {
  LineReader& reader = *catalog.reader;
  reader.next(false);
  for (int line = 1; line <= 3; ++line) catalog.issue_header[line] = reader.next(false);
}

// Header line 1 is the first line; line 2 joins the second and third lines after it; line 3 is
// the fifth line after it.
void read_split_header(CatalogState& catalog, std::string_view first_line) {
  LineReader& reader = *catalog.reader;
  catalog.issue_header[1].assign(first_line);
  reader.next(false);
  catalog.issue_header[2] = reader.next(false);
  catalog.issue_header[2] += ' ';
  catalog.issue_header[2] += reader.next(false);
  reader.next(false);
  catalog.issue_header[3] = reader.next(false);
}

}  // namespace

bool begin_catalog(CatalogState& catalog) {
  if (!catalog.reader) throw std::logic_error("begin_catalog: no catalogue file is open");
  LineReader& reader = *catalog.reader;
  reader.rewind();
  reader.reset_lines_seen();
  catalog.hold.entry_passed_over = false;  // its views went with the rewind
  catalog.entry_number = 0;
  catalog.headings_met = 0;
  catalog.checkpoints.read_started();
  catalog.status_text.clear();
  catalog.pending_status_text.clear();
  catalog.carried_over = {};
  catalog.kind = CatalogKind::Unrecognised;

  const std::string first_line = reader.next(true);
  const CatalogKind kind = kind_of_first_line(first_line);
  catalog.kind = kind;
  switch (kind) {
    case CatalogKind::TopicsComma:
      read_three_line_header(catalog);
      catalog.uses_topic_headings = true;
      break;
    case CatalogKind::TopicsPlain:
    case CatalogKind::Cassette:
      read_split_header(catalog, first_line);
      if (kind == CatalogKind::TopicsPlain) catalog.uses_topic_headings = true;
      break;
    case CatalogKind::BrailleReview:
      catalog.record_marker = kBrailleMarker;
      read_three_line_header(catalog);
      catalog.uses_topic_headings = true;
      break;
    case CatalogKind::Unrecognised:
      return false;
  }
  return true;
}

}  // namespace qvl
