#pragma once

#include <array>

namespace qvl {

// Bookmarks 1 to 4 of this catalogue: entry ordinals, 0 when not set.
struct Bookmarks {
  std::array<long long, 5> value{};  // slots 1..4
};

}  // namespace qvl
