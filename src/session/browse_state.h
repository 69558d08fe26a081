#pragma once

#include <array>

namespace qvl {

struct BrowseState {
  double jump_target = 0;       // keeps fractions and signs as typed
  long long search_origin = 0;  // where the last field or prequel/sequel search began
  bool start_jump_pending = false;
  // The bookmarks as last loaded or saved: Esc asks before dropping others (option 18).
  std::array<long long, 5> saved_bookmarks{};
};

}  // namespace qvl
