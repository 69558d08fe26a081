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
  Entry& paragraph = catalog.paragraph;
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
    if (stored < kMaxEntryLines) paragraph.lines[++stored].assign(line);
  }
}

// An extracted paragraph becomes the current entry. Exchanging the texts costs no copying; the
// entry's slots above its line count keep older text, as they may.
void adopt_as_entry(Entry& entry, Entry& paragraph) {
  entry.line_count = paragraph.line_count;
  for (int i = 1; i <= entry.line_count; ++i) entry.lines[i].swap(paragraph.lines[i]);
  entry.text.swap(paragraph.text);
  for (const int number : {field::kNumber, field::kTitle, field::kAuthor, field::kNarrator,
                           field::kCassette, field::kPrequel, field::kSequel}) {
    entry.field(number).swap(paragraph.field(number));
  }
  entry.annotation_start = paragraph.annotation_start;
  entry.reference_position = paragraph.reference_position;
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
  Entry& paragraph = catalog.paragraph;
  if (place == Place::LastLine) {
    paragraph.lines[paragraph.line_count].clear();
    --paragraph.line_count;
    catalog.pending_status_text = heading_and_category(catalog);
    return;
  }
  catalog.heading_changed = true;
  if (match == Match::KeptInPlace) {
    catalog.status_text = heading_and_category(catalog);
    return;
  }
  std::rotate(paragraph.lines.begin() + 1, paragraph.lines.begin() + 2,
              paragraph.lines.begin() + paragraph.line_count + 1);
  --paragraph.line_count;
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
  const Entry& paragraph = catalog.paragraph;
  std::string_view test = paragraph.lines[place == Place::FirstLine ? 1 : paragraph.line_count];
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
  const Entry& paragraph = catalog.paragraph;
  const std::string_view test =
      paragraph.lines[place == Place::FirstLine ? 1 : paragraph.line_count];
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
  Entry& paragraph = catalog.paragraph;
  paragraph.line_count = 0;
  paragraph.line_count = std::max(read_paragraph(catalog), 0);
  if (paragraph.line_count == 0) return;
  if (!classify(catalog, Place::FirstLine) && paragraph.line_count > 1) {
    classify(catalog, Place::LastLine);
  }
  if (paragraph.line_count > 1 && extract_fields_of(paragraph, catalog, config)) {
    adopt_as_entry(catalog.entry, paragraph);
  }
}

void parse_next_entry(CatalogState& catalog, const Config& config) {
  catalog.entry_parsed = 0;
  while (catalog.entry_parsed == 0) collect_entry(catalog, config);
}

}  // namespace qvl
