/*
 * Drops the last item of a list if an earlier one equals it; older duplicates stay.
 */
#include "store/user_lists.h"

#include <algorithm>

namespace qvl {

bool drop_newest_duplicate(std::vector<std::string>& list) {
  if (list.size() < 2) return false;
  const auto earlier_end = list.end() - 1;
  if (std::find(list.begin(), earlier_end, list.back()) == earlier_end) return false;
  list.pop_back();
  return true;
}

}  // namespace qvl
