// Operations on the user's lists shared by the list editors and the auto-search keys.
#pragma once

#include <string>
#include <vector>

namespace qvl {

// Compares the last item with each earlier one (exact texts, from the second-to-last back to
// the first); on the first equal item the last is removed. Returns true when it was removed
// (the caller beeps).
bool drop_newest_duplicate(std::vector<std::string>& list);

}  // namespace qvl
