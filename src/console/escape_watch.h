// Looks for Esc while a search or skip moves through the catalogue. In a terminal, asking for a waiting
// key costs about four times the parse of an entry, so the keyboard is asked after the first
// entry examined and then once per few milliseconds rather than after every entry (the clock
// itself is read every few entries): Esc still stops the search long before a user could tell.
// Keys other than Esc are taken and dropped.
#pragma once

#include <chrono>

#include "console/console.h"
#include "seams/clock.h"

namespace qvl {

class EscapeWatch {
 public:
  EscapeWatch(Console& console, const Clock& clock) : console_(console), clock_(clock) {}

  // Called once per entry examined; true when Esc was pressed.
  bool pressed();

 private:
  static constexpr std::chrono::milliseconds kInterval{5};
  static constexpr int kEntriesPerClockReading = 16;

  Console& console_;
  const Clock& clock_;
  bool asked_ = false;
  int entries_until_clock_ = 0;
  std::chrono::milliseconds next_ask_{};
};

}  // namespace qvl
