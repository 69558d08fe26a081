// The auto-search list: Ctrl-A and Ctrl-N add the author or narrator; "a" finds the next entry
// in which any term occurs and counts the hit for that term.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "catalog/term_candidates.h"
#include "search/matchers.h"
#include "session/session.h"
#include "ui/next.h"

namespace qvl {

Next add_auto_search_term(Session& session, int field_number);
Next run_auto_search(Session& session);

// What "a" looks for in a catalogue: the entries that hold any term of the list, the term that
// decides (by the auto-search's order of lines and terms), and where in the raw bytes a term
// could stand. The entry screen's "a" and the shelf's auto-search look alike through it.
class AutoSearchLook {
 public:
  explicit AutoSearchLook(const std::vector<std::string>& terms) : matcher_(terms), places_(terms) {}
  AutoSearchLook(const AutoSearchLook&) = delete;
  AutoSearchLook& operator=(const AutoSearchLook&) = delete;

  const CandidateFinder& candidates() const { return places_; }
  // The list's index of the term that makes `entry` a hit, or nothing.
  std::optional<std::size_t> first_hit(const Entry& entry) { return matcher_.first_hit(entry); }

 private:
  AutoSearchMatcher matcher_;
  AnyTermCandidates places_;
};

// One more hit for term `term` of the list. A count read from the file may already stand at the
// limit: it stays there.
void count_auto_search_hit(Config& config, std::size_t term);

}  // namespace qvl
