#include "console/escape_watch.h"

namespace qvl {

EscapeWatch::EscapeWatch(Console& console, const Clock& clock, std::chrono::milliseconds patience)
    : console_(console), clock_(clock), watching_(patience.count() == 0) {
  if (!watching_) next_ask_ = clock_.monotonic() + patience;
}

EscapeWatch::~EscapeWatch() {
  if (watching_) drop_typed_ahead();
}

bool EscapeWatch::pressed(long long entries) {
  entries_until_clock_ -= entries;
  if (entries_until_clock_ > 0) return false;
  entries_until_clock_ = kEntriesPerClockReading;
  const auto now = clock_.monotonic();
  if (now < next_ask_) return false;
  next_ask_ = now + kInterval;
  watching_ = true;
  const auto key = console_.poll_key();
  return key && interrupt_as_escape(*key).is_plain(keys::kEsc);  // Ctrl-C stops as Esc does
}

void EscapeWatch::drop_typed_ahead() {
  // A key poll never blocks and never throws: an ended keyboard simply has nothing waiting.
  while (console_.poll_key()) {
  }
}

}  // namespace qvl
