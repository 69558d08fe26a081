#include "catalog/catalog.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace qvl {
namespace {

enum class Place { FirstLine, LastLine };
enum class Match { Removed, KeptInPlace };

// A "##" line ends a paragraph like a blank line; a "###" line also takes back the line stored
// just before it.
constexpr std::string_view kEndMark = "##";
constexpr std::string_view kEndAndDropMark = "###";

int read_paragraph(CatalogState& catalog) {
  LineReader& reader = *catalog.reader;
  int stored = 0;
  for (;;) {
    std::string_view line = reader.next_view(stored == 0);
    if (line.starts_with(kEndAndDropMark)) {
      line = {};
      --stored;
    } else if (line.starts_with(kEndMark)) {
      line = {};
    }
    if (line.empty()) return stored;
    if (stored < kMaxEntryLines) catalog.paragraph[++stored].assign(line);
  }
}

// The finished paragraph becomes the entry's lines; slots above its count keep older text.
void commit_paragraph(CatalogState& catalog, int stored) {
  Entry& entry = catalog.entry;
  entry.line_count = std::max(stored, 0);
  for (int i = 1; i <= entry.line_count; ++i) entry.lines[i].swap(catalog.paragraph[i]);
}

std::string heading_and_category(const CatalogState& catalog) {
  std::string text;
  text.reserve(catalog.current_heading.size() + 1 + catalog.current_category.size());
  text += catalog.current_heading;
  text += ' ';
  text += catalog.current_category;
  return text;
}

// What a recognised line does to the paragraph and the status texts.
void update_after_match(CatalogState& catalog, Place place, Match match) {
  Entry& entry = catalog.entry;
  if (place == Place::LastLine) {
    entry.lines[entry.line_count].clear();
    --entry.line_count;
    catalog.pending_status_text = heading_and_category(catalog);
    return;
  }
  catalog.heading_changed = true;
  if (match == Match::KeptInPlace) {
    catalog.status_text = heading_and_category(catalog);
    return;
  }
  std::rotate(entry.lines.begin() + 1, entry.lines.begin() + 2,
              entry.lines.begin() + entry.line_count + 1);
  --entry.line_count;
  if (!catalog.pending_status_text.empty()) {
    catalog.status_text.swap(catalog.pending_status_text);
    catalog.pending_status_text.clear();
  } else {
    catalog.status_text = heading_and_category(catalog);
  }
}

// Topic catalogues: the line, without a pair of enclosing underscores, is compared with heading
// items 1 to 5 (headings) and 6 and above (categories). A line that is a single underscore is
// compared as it stands.
bool classify_topic_line(CatalogState& catalog, Place place) {
  const Entry& entry = catalog.entry;
  std::string_view test = entry.lines[place == Place::FirstLine ? 1 : entry.line_count];
  if (test.size() >= 2 && test.front() == '_' && test.back() == '_') {
    test = test.substr(1, test.size() - 2);
  }
  const int item = catalog.matcher.topic_item(test);
  if (item == 0) return false;
  if (item <= HeadingMatcher::kTopicHeadingItems) {
    catalog.current_heading.assign(test);
  } else {
    catalog.current_category.assign(test);
  }
  update_after_match(catalog, place, Match::Removed);
  return true;
}

// Cassette catalogues: the line as it stands is compared with heading items 1 and 2, then looked
// for inside the subtitle text. A subtitle on the first line stays part of the paragraph.
bool classify_cassette_line(CatalogState& catalog, Place place) {
  const Entry& entry = catalog.entry;
  const std::string_view test = entry.lines[place == Place::FirstLine ? 1 : entry.line_count];
  if (catalog.matcher.is_cassette_heading(test)) {
    catalog.current_heading.assign(test);
    update_after_match(catalog, place, Match::Removed);
    return true;
  }
  if (catalog.matcher.in_subtitle_text(test)) {
    catalog.current_category.assign(test);
    update_after_match(catalog, place, Match::KeptInPlace);
    return true;
  }
  return false;
}

bool classify(CatalogState& catalog, Place place) {
  return catalog.uses_topic_headings ? classify_topic_line(catalog, place)
                                     : classify_cassette_line(catalog, place);
}

}  // namespace

void collect_entry(CatalogState& catalog, const Config& config) {
  if (!catalog.reader) throw std::logic_error("collect_entry: no catalogue file is open");
  catalog.matcher.refresh(config);
  commit_paragraph(catalog, read_paragraph(catalog));
  Entry& entry = catalog.entry;
  if (entry.line_count == 0) return;
  if (!classify(catalog, Place::FirstLine) && entry.line_count > 1) {
    classify(catalog, Place::LastLine);
  }
  if (entry.line_count > 1) extract_fields(catalog, config);
}

void parse_next_entry(CatalogState& catalog, const Config& config) {
  catalog.entry_parsed = 0;
  while (catalog.entry_parsed == 0) collect_entry(catalog, config);
}

}  // namespace qvl
