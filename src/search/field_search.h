// Field search: a term per category (book number, title, author, narrator, annotation), the
// search menu (F3) to choose and edit them, and the forward search (F4).
#pragma once

#include <string>
#include <string_view>

#include "catalog/term_candidates.h"
#include "search/matchers.h"
#include "session/session.h"
#include "ui/screen.h"

namespace qvl {

Next open_search_menu(Session& session);
std::vector<KeyHelp> search_menu_keys();
Next run_field_search(Session& session);

// What F4 looks for in a catalogue: the entries whose chosen field holds the term (a book
// number term also in its other spelling, "db 81240" and "db81240"), and where in the raw bytes
// the term could stand. The entry screen's F4 and the shelf's search look alike through it.
class FieldSearchLook {
 public:
  FieldSearchLook(int category, std::string_view term);
  FieldSearchLook(const FieldSearchLook&) = delete;
  FieldSearchLook& operator=(const FieldSearchLook&) = delete;

  const CandidateFinder& candidates() const { return places_; }
  bool matches(const Entry& entry) const;

 private:
  std::string other_;  // the book number's other spelling, or empty
  FieldMatcher matcher_;
  FieldMatcher other_matcher_;
  TermCandidates places_;
};

}  // namespace qvl
