// Looks for Esc while a search or skip moves through the catalogue. In a terminal, asking for a waiting
// key costs about four times the parse of an entry, so the keyboard is asked after the first
// entry examined and then once per few milliseconds rather than after every entry (the clock
// itself is read every few entries): Esc still stops the search long before a user could tell.
// Keys other than Esc are taken and dropped.
#pragma once

#include <chrono>

#include "console/console.h"

namespace qvl {

class EscapeWatch {
 public:
  explicit EscapeWatch(Console& console) : console_(console) {}

  // Called once per entry examined; true when Esc was pressed.
  bool pressed();

 private:
  static constexpr std::chrono::milliseconds kInterval{5};
  static constexpr int kEntriesPerClockReading = 16;

  Console& console_;
  bool asked_ = false;
  int entries_until_clock_ = 0;
  std::chrono::steady_clock::time_point next_ask_{};
};

}  // namespace qvl
