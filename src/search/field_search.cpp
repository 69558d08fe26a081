// The forward field search (F4): from the entry after the current one to the first entry whose
// chosen field holds the term. The catalogue's end is met as CatalogEnd, which the command loop
// turns into the end-of-file prompt; "c" there returns to where the search began.
#include "search/field_search.h"

#include "console/escape_watch.h"
#include "search/matchers.h"
#include "catalog/term_candidates.h"
#include "session/heard.h"

namespace qvl {

namespace {

Next search_forward(Session& s) {
  const int category = s.search.category;
  const std::string& term = s.search.terms[category];  // slot 0 stays empty: no category yet
  if (term.empty()) {
    heard::refuse(s, heard::kNoSearchTerm);
    return Next::Wait;
  }
  announce(s, "Searching");
  // Seen at once also when it is not spoken: nothing else is drawn until the search ends.
  s.console.present();
  s.browse.search_origin = s.catalog.entry_number;
  const FieldMatcher matcher(category, term);
  // Entries whose bytes cannot hold the term are counted and passed over unextracted.
  const TermCandidates term_places(term);
  CandidateCursor candidates(term_places);
  EscapeWatch escape(s.console, s.clock);
  CatalogState& catalog = s.catalog;
  for (;;) {
    const bool extracted = skim_next_entry(catalog, s.config, candidates);
    if (extracted && matcher.matches(catalog.entry)) break;
    if (escape.pressed()) {
      settle_passed_over_entry(catalog, s.config);
      catalog.entry_shown_raw = true;  // the entry reached by Esc is no match
      heard::confirm(s, heard::kSearchStopped);
      break;
    }
  }
  return Next::Redraw;
}

}  // namespace

Next run_field_search(Session& s) {
  return heard::saying_not_found(s, [&s] { return search_forward(s); });
}

}  // namespace qvl
