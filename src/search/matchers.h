// The match tests of the two searches. Each folds its terms once and reuses one buffer for the
// texts it folds, so a search over a whole catalogue allocates nothing per entry. Folding is the
// code page 437 case rule of text/cp437.h; both searches ignore case the same way.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/entry.h"

namespace qvl {

inline constexpr int kSearchCategoryCount = 5;
// Category 5 searches the entry's search text rather than a field.
inline constexpr int kAnnotationCategory = 5;

// Field search: does the text of `category` (1 book number, 2 title, 3 author, 4 narrator,
// 5 the entry's search text) contain the term, ignoring case? An empty text contains no
// non-empty term. The text is not copied: the places where the term's first letter stands, in
// either case, are found with memchr and the rest is compared there.
class FieldMatcher {
 public:
  FieldMatcher(int category, std::string_view term);
  bool matches(const Entry& entry) const;

 private:
  bool found_at(const char* start) const;

  int category_;
  std::string term_;           // lower case
  std::array<char, 2> first_;  // the bytes that read as the term's first byte, in either case
  int first_forms_ = 0;
};

// Auto-search: the raw lines from the top, and for each line the terms in list order; the first
// line that holds any term decides, and among its terms the first listed wins.
class AutoSearchMatcher {
 public:
  explicit AutoSearchMatcher(const std::vector<std::string>& terms);
  // Index into the term list of the hit, or nothing when no line holds any term.
  std::optional<std::size_t> first_hit(const Entry& entry);

 private:
  std::vector<std::string> terms_;  // upper case, same order as the list
  std::string folded_;
};

}  // namespace qvl
