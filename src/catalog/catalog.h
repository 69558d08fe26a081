// Catalogue parsing: the line reader, layout detection and issue header, paragraph collection
// with heading classification, and field extraction. Nothing here draws; the end of the
// catalogue is thrown as CatalogEnd from wherever it is met.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "catalog/catalog_end.h"
#include "catalog/entry.h"
#include "catalog/heading_matcher.h"
#include "catalog/line_reader.h"
#include "store/config.h"

namespace qvl {

enum class CatalogKind { Unrecognised, TopicsComma, TopicsPlain, Cassette, BrailleReview };

struct CatalogState {
  std::unique_ptr<LineReader> reader;
  CatalogKind kind = CatalogKind::Unrecognised;
  bool uses_topic_headings = false;   // set by the topic layouts, never cleared
  std::string record_marker = " RC ";
  std::array<std::string, 4> issue_header;  // lines 1..3
  std::string current_heading;
  std::string current_category;
  std::string status_text;
  std::string pending_status_text;
  bool heading_changed = false;
  Entry entry;
  int entry_parsed = 0;
  long long entry_number = 0;
  HeadingMatcher matcher;  // upper-cased lookups of the heading list and subtitle text

  long long lines_seen() const { return reader ? reader->lines_seen() : 0; }
};

// Rewinds to the first byte, resets the per-start values, recognises the layout from the first
// non-blank line and reads the three issue header lines. Returns false for an unrecognised file.
// Throws CatalogEnd when the file ends first.
bool begin_catalog(CatalogState& catalog);

// Reads one paragraph, classifies its first (or else last) line, and extracts the fields when
// two or more lines are left.
void collect_entry(CatalogState& catalog, const Config& config);

// Collects paragraphs until one is an entry: the single forward step of every movement.
void parse_next_entry(CatalogState& catalog, const Config& config);

// Splits the paragraph in catalog.entry into fields; sets entry_parsed and counts the entry.
void extract_fields(CatalogState& catalog, const Config& config);

// Book number of the first "(rc NNN)" at or after 1-based `start` of entry.text, upper-cased.
std::string extract_reference(const Entry& entry, int start);

}  // namespace qvl
