// The forward field search (F4): from the entry after the current one to the first entry whose
// chosen field holds the term, through the long-move driver. The catalogue's end is met as
// CatalogEnd, which the command loop turns into the end-of-file prompt; "c" there returns to
// where the search began.
#include "search/field_search.h"

#include "catalog/book_number.h"
#include "moves/long_move.h"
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

}  // namespace

// Entries whose bytes cannot hold the term are counted and passed over unextracted. Every run
// without spaces of the number with its space stands in either spelling.
FieldSearchLook::FieldSearchLook(int category, std::string_view term)
    : other_(category == field::kNumber ? other_spelling(term) : std::string()),
      matcher_(category, term),
      other_matcher_(category, other_),
      places_(other_.empty() ? std::string(term) : spaced_book_number(term)) {}

bool FieldSearchLook::matches(const Entry& entry) const {
  return matcher_.matches(entry) || (!other_.empty() && other_matcher_.matches(entry));
}

Next run_field_search(Session& s) {
  const int category = s.search.category;
  const std::string& term = s.search.terms[category];  // slot 0 stays empty: no category yet
  if (term.empty()) {
    heard::refuse(s, heard::kNoSearchTerm);
    return Next::Wait;
  }
  const FieldSearchLook look(category, term);
  const Entry& entry = s.catalog.entry;
  run_long_move(s, LongMove{.candidates = &look.candidates(),
                            .matches = [&] { return look.matches(entry); },
                            .search = true,
                            .announcement = "Searching",
                            .stopped_entry_shown_raw = true});
  return Next::Redraw;
}

}  // namespace qvl
