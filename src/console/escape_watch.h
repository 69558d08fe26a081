// Looks for Esc while a search, skip or jump moves through the catalogue. In a terminal, asking
// for a waiting key costs about four times the parse of an entry, so the keyboard is asked after
// the first entry examined and then once per few milliseconds rather than after every entry (the
// clock itself is read every few entries): Esc still stops the move long before a user could
// tell. Keys other than Esc are taken and dropped, and when the watch ends it drops whatever
// else was typed meanwhile: no key typed during a move outlives it (an Esc meant to stop it
// would otherwise end the program once the move is over).
#pragma once

#include <chrono>

#include "console/console.h"
#include "seams/clock.h"

namespace qvl {

class EscapeWatch {
 public:
  // `patience`: how long the move may run before the keyboard is first asked. A move quicker
  // than that (a jump over a few entries) is no long move: keys typed ahead wait for the next
  // key wait as usual.
  EscapeWatch(Console& console, const Clock& clock, std::chrono::milliseconds patience = {});
  ~EscapeWatch();
  EscapeWatch(const EscapeWatch&) = delete;
  EscapeWatch& operator=(const EscapeWatch&) = delete;

  // Called after each step of the move with the entries it examined (a step may pass over many);
  // true when Esc (or Ctrl-C) was pressed.
  bool pressed(long long entries = 1);
  // How many entries the move may examine before the watch reads the clock again (at least 1): a
  // move that steps over many entries at once steps no further, so that the watch looks when it
  // would have looked entry by entry.
  long long entries_before_next_look() const { return entries_until_clock_ > 1 ? entries_until_clock_ : 1; }

 private:
  void drop_typed_ahead();

  static constexpr std::chrono::milliseconds kInterval{5};
  static constexpr int kEntriesPerClockReading = 16;

  Console& console_;
  const Clock& clock_;
  bool watching_;  // the keyboard belongs to the move: what is typed now is dropped
  long long entries_until_clock_ = 1;
  std::chrono::milliseconds next_ask_{};
};

}  // namespace qvl
