// The plain parse and the search step walked side by side over one catalogue, as the search
// step's fuzz targets compare them: one step of each, and what the walk carries after it.
#pragma once

#include <string>

#include "catalog/catalog.h"

namespace qvl::fuzz {

// An entry's lines, search text, fields and annotation start, to compare two walks' entries.
inline std::string entry_dump(const Entry& entry) {
  std::string out;
  for (int i = 1; i <= entry.line_count; ++i) out += entry.lines[i] + "\n";
  out += entry.text + "\n";
  for (const int f : {field::kNumber, field::kTitle, field::kAuthor, field::kNarrator, field::kCassette,
                      field::kPrequel, field::kSequel}) {
    out += entry.field(f) + "\n";
  }
  return out + std::to_string(entry.annotation_start) + " " + std::to_string(entry.reference_position);
}

// What both walks must agree on after each step: counts, headings, status texts, lines seen.
inline std::string walk_state(const CatalogState& c) {
  return std::to_string(c.entry_number) + "|" + std::to_string(c.entry_parsed) + "|" + c.status_text + "|" +
         c.pending_status_text + "|" + c.current_heading + "|" + c.current_category + "|" +
         std::to_string(c.heading_changed) + "|" + std::to_string(c.lines_seen());
}

struct SideBySideStep {
  bool plain_ended = false;  // parse_next_entry met the catalogue's end
  bool skim_ended = false;   // skim_next_entry met it
  bool extracted = false;    // skim_next_entry extracted the entry it reached
};

// One parse_next_entry on `plain` and one skim_next_entry on `skimmed`.
inline SideBySideStep step_side_by_side(CatalogState& plain, CatalogState& skimmed, const Config& config,
                                        CandidateCursor& candidates) {
  SideBySideStep step;
  try {
    parse_next_entry(plain, config);
  } catch (const CatalogEnd&) {
    step.plain_ended = true;
  }
  try {
    step.extracted = skim_next_entry(skimmed, config, candidates);
  } catch (const CatalogEnd&) {
    step.skim_ended = true;
  }
  return step;
}

}  // namespace qvl::fuzz
