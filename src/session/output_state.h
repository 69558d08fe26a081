// What the writer keeps for the run: the book numbers written (the entry display's "*") and the
// counts of the information screen. Nothing resets them, "r" included.
#pragma once

#include <string>

namespace qvl {

struct OutputState {
  std::string appended_numbers;  // book numbers written this run, joined without separators
  long long appended_count = 0;
  long long exported_count = 0;
};

}  // namespace qvl
