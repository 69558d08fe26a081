#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string_view>

#include "catalog/catalog.h"
#include "catalog/paragraph_scan.h"

namespace qvl {
namespace {

enum class Place { FirstLine, LastLine };
enum class Match { Removed, KeptInPlace };

// A "##" line ends a paragraph like a blank line; a "###" line also takes back the line stored
// just before it.
constexpr std::string_view kEndMark = "##";
constexpr std::string_view kEndAndDropMark = "###";

// Reads the next paragraph into `paragraph` as views. The hold is the reader's view keeper, so
// that the views stay valid whatever the reader must read.
void read_paragraph(CatalogState& catalog, ParagraphLines& paragraph) {
  LineReader& reader = *catalog.reader;
  reader.set_view_keeper(&catalog.hold);
  paragraph.start();
  int stored = 0;
  reader.read_lines([&paragraph, &stored](std::string_view line) {
    if (line.empty()) return stored == 0;  // blank lines before the paragraph are passed over
    if (line.front() == '#') {
      if (line.starts_with(kEndAndDropMark)) {
        --stored;
        paragraph.line_count = std::max(stored, 0);
        return false;
      }
      if (line.starts_with(kEndMark)) return false;
    }
    if (paragraph.raw_begin == nullptr) paragraph.raw_begin = line.data();
    paragraph.raw_end = line.data() + line.size();
    if (stored < kMaxEntryLines) {
      paragraph.lines[static_cast<std::size_t>(++stored)] = line;
      paragraph.line_count = stored;
    }
    return true;
  });
}

// An extracted paragraph becomes the current entry. Exchanging the texts costs no copying; the
// entry's slots above its line count keep older text, as they may. Declared inline: without the
// hint the compiler keeps it out of the forward step, which then costs a tenth more.
inline void adopt_as_entry(Entry& entry, Entry& paragraph) {
  entry.line_count = paragraph.line_count;
  for (int i = 1; i <= entry.line_count; ++i) entry.lines[i].swap(paragraph.lines[i]);
  entry.text.swap(paragraph.text);
  for (const int number : {field::kNumber, field::kTitle, field::kAuthor, field::kNarrator, field::kCassette,
                           field::kPrequel, field::kSequel}) {
    entry.field(number).swap(paragraph.field(number));
  }
  entry.annotation_start = paragraph.annotation_start;
  entry.annotation_end = paragraph.annotation_end;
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

bool made_from_carried_over(const CatalogState& catalog) {
  return catalog.carried_over.heading || catalog.carried_over.category;
}

// What a recognised line does to the paragraph and the status texts.
void update_after_match(CatalogState& catalog, ParagraphLines& paragraph, Place place, Match match) {
  if (place == Place::LastLine) {
    paragraph.lines[static_cast<std::size_t>(paragraph.line_count)] = {};
    --paragraph.line_count;
    catalog.pending_status_text = heading_and_category(catalog);
    catalog.carried_over.pending_status_text = made_from_carried_over(catalog);
    return;
  }
  catalog.heading_changed = true;
  ++catalog.headings_met;
  if (match == Match::KeptInPlace) {
    catalog.status_text = heading_and_category(catalog);
    catalog.carried_over.status_text = made_from_carried_over(catalog);
    return;
  }
  std::rotate(paragraph.lines.begin() + 1, paragraph.lines.begin() + 2,
              paragraph.lines.begin() + paragraph.line_count + 1);
  --paragraph.line_count;
  if (!catalog.pending_status_text.empty()) {
    catalog.status_text.swap(catalog.pending_status_text);
    catalog.pending_status_text.clear();
    catalog.carried_over.status_text = catalog.carried_over.pending_status_text;
    catalog.carried_over.pending_status_text = false;
  } else {
    catalog.status_text = heading_and_category(catalog);
    catalog.carried_over.status_text = made_from_carried_over(catalog);
  }
}

// Topic catalogues: the line, without a pair of enclosing underscores, is compared with heading
// items 1 to 5 (headings) and 6 and above (categories). A line that is a single underscore is
// compared as it stands.
bool classify_topic_line(CatalogState& catalog, ParagraphLines& paragraph, Place place) {
  std::string_view test =
      paragraph.lines[static_cast<std::size_t>(place == Place::FirstLine ? 1 : paragraph.line_count)];
  if (test.size() >= 2 && test.front() == '_' && test.back() == '_') {
    test = test.substr(1, test.size() - 2);
  }
  const int item = catalog.matcher.topic_item(test);
  if (item == 0) return false;
  if (item <= HeadingMatcher::kTopicHeadingItems) {
    catalog.current_heading.assign(test);
    catalog.carried_over.heading = false;
  } else {
    catalog.current_category.assign(test);
    catalog.carried_over.category = false;
  }
  update_after_match(catalog, paragraph, place, Match::Removed);
  return true;
}

// Cassette catalogues: the line as it stands is compared with heading items 1 and 2, then looked
// for inside the subtitle text. A subtitle on the first line stays part of the paragraph.
bool classify_cassette_line(CatalogState& catalog, ParagraphLines& paragraph, Place place) {
  const std::string_view test =
      paragraph.lines[static_cast<std::size_t>(place == Place::FirstLine ? 1 : paragraph.line_count)];
  if (catalog.matcher.is_cassette_heading(test)) {
    catalog.current_heading.assign(test);
    catalog.carried_over.heading = false;
    update_after_match(catalog, paragraph, place, Match::Removed);
    return true;
  }
  if (catalog.matcher.in_subtitle_text(test)) {
    catalog.current_category.assign(test);
    catalog.carried_over.category = false;
    update_after_match(catalog, paragraph, place, Match::KeptInPlace);
    return true;
  }
  return false;
}

bool classify(CatalogState& catalog, ParagraphLines& paragraph, Place place) {
  return catalog.uses_topic_headings ? classify_topic_line(catalog, paragraph, place)
                                     : classify_cassette_line(catalog, paragraph, place);
}

// Takes a heading or category line out of a paragraph just read, as every forward step does.
void classify_paragraph(CatalogState& catalog, ParagraphLines& paragraph) {
  if (paragraph.line_count > 0 && !classify(catalog, paragraph, Place::FirstLine) &&
      paragraph.line_count > 1) {
    classify(catalog, paragraph, Place::LastLine);
  }
}

// Reads the next paragraph and takes a heading or category line out of it, as every forward
// step does. Returns the paragraph, which may be empty.
ParagraphLines& read_and_classify(CatalogState& catalog, const Config& config) {
  catalog.matcher.refresh(config);
  // Between two paragraphs, everything the parse carries is settled: a place to come back to.
  if (const auto offset = catalog.reader->line_start_offset(); offset && catalog.checkpoints.due(*offset)) {
    record_checkpoint(catalog, config, *offset);
  }
  ParagraphLines& paragraph = catalog.hold.being_read();
  read_paragraph(catalog, paragraph);
  classify_paragraph(catalog, paragraph);
  return paragraph;
}

// Whether the raw bytes of a paragraph may hold what the search looks for. A paragraph no longer
// in the block (it crossed a block end) is asked line by line, in its own copy.
bool may_hold_candidate(const CatalogState& catalog, const ParagraphLines& paragraph,
                        CandidateCursor& candidates) {
  if (!paragraph.in_block) return candidates.any_in_lines(paragraph);
  return candidates.any_in(paragraph.raw_begin, paragraph.raw_end, *catalog.reader);
}

// The rest of a skim's paragraph once it is classified.
SkimmedParagraph skim_classified_paragraph(CatalogState& catalog, const Config& config,
                                           CandidateCursor& candidates) {
  ParagraphHold& hold = catalog.hold;
  const ParagraphLines& lines = hold.being_read();
  if (lines.line_count <= 1) return SkimmedParagraph::NoEntry;
  if (may_hold_candidate(catalog, lines, candidates)) {
    copy_lines(lines, catalog.paragraph);
    if (!extract_fields_of(catalog.paragraph, catalog, config)) return SkimmedParagraph::NoEntry;
    adopt_as_entry(catalog.entry, catalog.paragraph);
    hold.drop_passed_over();
    return SkimmedParagraph::EntryExtracted;
  }
  if (!is_entry(lines, catalog, hold.joined)) return SkimmedParagraph::NoEntry;
  ++catalog.entry_number;
  catalog.entry_parsed = 1;
  hold.pass_over_being_read();
  return SkimmedParagraph::EntryPassedOver;
}

}  // namespace

bool CandidateCursor::any_in_lines(const ParagraphLines& paragraph) const {
  for (int i = 1; i <= paragraph.line_count; ++i) {
    const std::string_view line = paragraph.lines[static_cast<std::size_t>(i)];
    const char* const end = line.data() + line.size();
    if (finder_.first_candidate(line.data(), end) != end) return true;
  }
  return false;
}

void ParagraphHold::views_expiring() {
  being_read().keep_own_copy();
  if (entry_passed_over) passed_over().keep_own_copy();
}

void collect_entry(CatalogState& catalog, const Config& config) {
  if (!catalog.reader) throw std::logic_error("collect_entry: no catalogue file is open");
  settle_passed_over_entry(catalog, config);
  Entry& paragraph = catalog.paragraph;
  paragraph.line_count = 0;
  const ParagraphLines& lines = read_and_classify(catalog, config);
  copy_lines(lines, paragraph);
  if (paragraph.line_count > 1 && extract_fields_of(paragraph, catalog, config)) {
    adopt_as_entry(catalog.entry, paragraph);
  }
}

void parse_next_entry(CatalogState& catalog, const Config& config) {
  catalog.entry_parsed = 0;
  while (catalog.entry_parsed == 0) collect_entry(catalog, config);
}

SkimmedParagraph skim_paragraph_by_lines(CatalogState& catalog, const Config& config,
                                         CandidateCursor& candidates) {
  read_and_classify(catalog, config);
  return skim_classified_paragraph(catalog, config, candidates);
}

SkimmedParagraph skim_held_paragraph(CatalogState& catalog, const Config& config,
                                     CandidateCursor& candidates) {
  classify_paragraph(catalog, catalog.hold.being_read());
  return skim_classified_paragraph(catalog, config, candidates);
}

bool skim_next_entry(CatalogState& catalog, const Config& config, CandidateCursor& candidates) {
  return skim_entries(catalog, config, candidates, 1);
}

bool skim_entries(CatalogState& catalog, const Config& config, CandidateCursor& candidates, long long most) {
  if (!catalog.reader) throw std::logic_error("skim_next_entry: no catalogue file is open");
  catalog.entry_parsed = 0;
  catalog.entry_shown_raw = false;
  const long long last_entry = catalog.entry_number + std::max(most, 1LL);
  try {
    for (;;) {
      // Most paragraphs are passed on the block's masks; one the scan cannot decide is read line
      // by line, and the scan goes on after it.
      switch (scan_paragraphs(catalog, config, candidates, {LONG_MAX, last_entry - catalog.entry_number})) {
        case ScanEnd::EntryPassedOver:
          return false;
        case ScanEnd::EntryExtracted:
          return true;
        case ScanEnd::Undecided:
        case ScanEnd::Enough:
          break;
      }
      switch (skim_paragraph_by_lines(catalog, config, candidates)) {
        case SkimmedParagraph::NoEntry:
          break;
        case SkimmedParagraph::EntryPassedOver:
          if (catalog.entry_number == last_entry) return false;
          break;
        case SkimmedParagraph::EntryExtracted:
          return true;
      }
    }
  } catch (const CatalogEnd&) {
    settle_passed_over_entry(catalog, config);
    catalog.entry_parsed = 0;
    throw;
  }
}

void settle_passed_over_entry(CatalogState& catalog, const Config& config) {
  ParagraphHold& hold = catalog.hold;
  if (!hold.entry_passed_over) return;
  hold.passed_over().split_lines();
  copy_lines(hold.passed_over(), catalog.paragraph);
  hold.drop_passed_over();
  // An entry: it was counted when it was passed over.
  fill_fields(catalog.paragraph, catalog, config);
  adopt_as_entry(catalog.entry, catalog.paragraph);
}

}  // namespace qvl
