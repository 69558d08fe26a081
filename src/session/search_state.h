// The field search's terms and chosen category (F3, F4): kept for the whole run, never saved.
#pragma once

#include <array>
#include <string>

namespace qvl {

struct SearchState {
  std::array<std::string, 11> terms;  // 1..5 by category; 0 stays empty
  int category = 0;                   // 0 until the search menu is first opened
};

}  // namespace qvl
