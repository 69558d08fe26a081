// The paragraph scan: the common path of a long move's forward step (skim_next_entry). It goes
// through the line reader's block paragraph by paragraph on the block's masks
// (LineReader::ScanView): where a paragraph ends, how many lines it has, and its first and last
// line, without looking at the lines between. It decides a paragraph only when the line by line
// reading would come to the same: every line of it plain (none begins with a space, '#' or
// another byte of 0x23 or below, no CR but before an LF), all of it in the block, at most
// kMaxEntryLines lines, neither its first nor its last line a heading or category, and no
// candidate of the move's finder in its bytes. Anything else it leaves to
// skim_paragraph_by_lines, which reads that one paragraph as the forward step always did; the
// scan then goes on after it.
//
// What the scan carries on is exactly what the line by line reading carries: lines seen, the
// entry count, the checkpoints (recorded at the same places with the same state), and the entry
// passed over, which it holds unsplit (ParagraphLines::hold_unsplit) until it is settled or the
// reader's block is about to go. It draws nothing, reads nothing from the file and never throws.
#pragma once

#include <string_view>

#include "catalog/catalog.h"

namespace qvl {

enum class ScanEnd {
  EntryPassedOver,  // the last entry the limits allow was counted and passed over
  EntryExtracted,   // an entry whose bytes hold a candidate became catalog.entry
  Undecided,        // the next paragraph is one for the line by line reading (nothing read of it)
  Enough,           // as many paragraphs as the limits allow were passed
};

// How far one scan may go: at most `paragraphs` paragraphs, and no further than the `entries`-th
// entry it passes over (at least 1).
struct ScanLimits {
  long paragraphs;
  long long entries;
};

// Passes over paragraphs from where the reader is, within the limits.
ScanEnd scan_paragraphs(CatalogState& catalog, const Config& config, CandidateCursor& candidates,
                        const ScanLimits& limits);

// What one paragraph read line by line came to in a skim.
enum class SkimmedParagraph { NoEntry, EntryPassedOver, EntryExtracted };

// One paragraph of the forward step read line by line: classified, then an entry whose bytes hold
// a candidate extracted into catalog.entry, another one counted and passed over. Throws CatalogEnd
// as collect_entry does (with nothing settled).
SkimmedParagraph skim_paragraph_by_lines(CatalogState& catalog, const Config& config,
                                         CandidateCursor& candidates);

// The same for the paragraph the scan put into catalog.hold.being_read() (its lines split, the
// reader after its closing blank line): classified, then extracted, passed over or neither.
SkimmedParagraph skim_held_paragraph(CatalogState& catalog, const Config& config,
                                     CandidateCursor& candidates);

// False when `line`, as a paragraph's first or last line, is surely no heading or category line
// of the catalogue's lists (the classification of a paragraph would not recognise it); true when
// it may be one, which that classification then tells. Changes nothing; the matcher must be
// refreshed.
inline bool may_be_heading_or_category(const CatalogState& catalog, std::string_view line) {
  const HeadingMatcher& matcher = catalog.matcher;
  if (!catalog.uses_topic_headings) {
    return matcher.is_cassette_heading(line) || matcher.in_subtitle_text(line);
  }
  if (line.size() >= 2 && line.front() == '_' && line.back() == '_') {
    line = line.substr(1, line.size() - 2);
  }
  return matcher.may_be_topic_item(line);
}

}  // namespace qvl
