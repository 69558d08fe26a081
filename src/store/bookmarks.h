// Bookmarks 1 to 4 of this catalogue: entry ordinals in the numbering of the entry count, 0 when
// not set. Changed in memory by the bookmark keys; qvl.mrk is written only by "b".
#pragma once

#include <array>

namespace qvl {

struct Bookmarks {
  std::array<long long, 5> value{};  // slots 1..4
};

}  // namespace qvl
