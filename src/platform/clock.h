/*
 * Puts the local time behind an abstract Clock, so code that needs it can take any implementation.
 */
#pragma once

namespace qvl {

struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  LocalTime now() const override;
};

}  // namespace qvl
