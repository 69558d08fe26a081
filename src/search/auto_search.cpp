// The auto-search list from the entry screen: Ctrl-A and Ctrl-N add the author or the narrator,
// "a" moves forward to the next entry in which any term occurs and counts the hit.
#include "search/auto_search.h"

#include <limits>
#include <optional>

#include "moves/long_move.h"
#include "session/heard.h"
#include "session/saving.h"
#include "store/user_lists.h"

namespace qvl {

Next add_auto_search_term(Session& s, int field_number) {
  Config& config = s.config;
  if (config.auto_search.size() >= kAutoSearchCapacity) {
    heard::refuse(s, heard::kAutoSearchListFull);
    return Next::Wait;
  }
  std::string term = s.catalog.entry.field(field_number);
  if (!term.empty() && term.back() == '.') term.pop_back();  // one period only
  if (term.empty()) {
    heard::confirm(s, heard::kNothingToAdd);
    return Next::Wait;
  }

  config.auto_search.push_back(term);
  config.auto_search_hits.push_back(0);
  const bool duplicate = s.option(option::kCheckDuplicates) && drop_newest_duplicate(config.auto_search);
  if (duplicate) {
    config.auto_search_hits.pop_back();
    s.console.beep();
  }
  // Saved even when the term was a duplicate: the hit counts may have grown since the last save.
  bool saved = true;
  if (s.option(option::kAutoSave)) {
    s.settings.section_cursor = section::kAutoSearch;
    saved = auto_save_config_section(s, section::kAutoSearch);
  }
  // Said once the save has left row 24; a failed save's reason stays there instead.
  if (saved) heard::confirm(s, duplicate ? heard::term_already_listed(term) : heard::term_added(term));
  return Next::Wait;
}

void count_auto_search_hit(Config& config, std::size_t term) {
  long long& hits = config.auto_search_hits[term];
  if (hits < std::numeric_limits<long long>::max()) ++hits;
}

Next run_auto_search(Session& s) {
  Config& config = s.config;
  if (config.auto_search.empty()) {
    heard::refuse(s, heard::kAutoSearchListEmpty);
    return Next::Redraw;
  }
  // Only entries whose bytes hold some term whole are extracted and matched line by line.
  AutoSearchLook look(config.auto_search);
  const Entry& entry = s.catalog.entry;
  std::optional<std::size_t> hit;
  // Records where it began like the field search, so "c" at the end-of-file prompt comes back.
  const MoveEnd end = run_long_move(s, LongMove{.candidates = &look.candidates(),
                                                .matches =
                                                    [&] {
                                                      hit = look.first_hit(entry);
                                                      return hit.has_value();
                                                    },
                                                .search = true,
                                                .announcement = "Auto Searching",
                                                .stopped_entry_shown_raw = true});
  if (end == MoveEnd::Reached) {
    s.info.post(config.auto_search[*hit]);
    count_auto_search_hit(config, *hit);
  }
  return Next::Redraw;
}

}  // namespace qvl
