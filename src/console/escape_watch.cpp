#include "console/escape_watch.h"

namespace qvl {

bool EscapeWatch::pressed() {
  if (asked_) {
    if (--entries_until_clock_ > 0) return false;
    entries_until_clock_ = kEntriesPerClockReading;
    if (clock_.monotonic() < next_ask_) return false;
  }
  asked_ = true;
  entries_until_clock_ = kEntriesPerClockReading;
  next_ask_ = clock_.monotonic() + kInterval;
  const auto key = console_.poll_key();
  return key && key->is_plain(keys::kEsc);
}

}  // namespace qvl
