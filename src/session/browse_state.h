// What navigation keeps between moves: where the last search began (the end-of-file prompt's
// "c" goes back there) and the bookmarks as last loaded or saved.
#pragma once

#include <array>

namespace qvl {

struct BrowseState {
  long long search_origin = 0;  // where the last search (F4, "a", F5, F6) began
  // The bookmarks as last loaded or saved: Esc asks before dropping others (option 18).
  std::array<long long, 5> saved_bookmarks{};
};

}  // namespace qvl
