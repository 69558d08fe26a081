// The clock seam: the local time for the DATE and TIME template fields, and a monotonic reading
// for the work that looks at the keyboard every few milliseconds. Tests set both by hand.
#pragma once

#include <chrono>

namespace qvl {

struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
  // Time since some fixed point; never goes back.
  virtual std::chrono::milliseconds monotonic() const = 0;
};

}  // namespace qvl
