// The forward field search (F4): from the entry after the current one to the first entry whose
// chosen field holds the term. The catalogue's end is met as CatalogEnd, which the command loop
// turns into the end-of-file prompt; "c" there returns to where the search began.
#include "search/field_search.h"

#include "catalog/book_number.h"
#include "catalog/term_candidates.h"
#include "console/escape_watch.h"
#include "search/matchers.h"
#include "session/heard.h"
#include "text/cp437.h"

namespace qvl {
namespace {

// A book number term also matches the number printed the other way, with or without the space
// after its letters: "db 81240" finds "DB81240", "db81240" finds "DB 81240". The other spelling
// of the term, or empty when the term does not begin with a book number.
std::string other_spelling(std::string_view term) {
  const std::string lower = text::to_lower(term);
  if (std::string key = book_number_key(lower); key != lower) return key;
  if (std::string spaced = spaced_book_number(lower); spaced != lower) return spaced;
  return {};
}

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
  const std::string other = category == field::kNumber ? other_spelling(term) : std::string();
  const FieldMatcher other_matcher(category, other);
  // Entries whose bytes cannot hold the term are counted and passed over unextracted. Every run
  // without spaces of the number with its space stands in either spelling.
  const TermCandidates term_places(other.empty() ? term : spaced_book_number(term));
  CandidateCursor candidates(term_places);
  EscapeWatch escape(s.console, s.clock);
  CatalogState& catalog = s.catalog;
  for (;;) {
    const bool extracted = skim_next_entry(catalog, s.config, candidates);
    if (extracted && (matcher.matches(catalog.entry) ||
                      (!other.empty() && other_matcher.matches(catalog.entry)))) {
      break;
    }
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
