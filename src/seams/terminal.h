// The terminal seam: presents the screen model, sounds the bell, and delivers keys.
// Implemented by the curses terminal (curses_terminal.cpp) and by the test harness.
#pragma once

#include <optional>
#include <string_view>

#include "seams/keys.h"
#include "seams/screen_model.h"

namespace qvl {

// Thrown by Terminal::wait_key when the keyboard is gone for good: the input reached its end (qvl
// started with </dev/null) or the terminal hung up. Start-up catches it and ends the run.
struct InputEnded {};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show `screen`, hardware cursor at the model's cursor, and flushes it so
  // a screen reader sees it now. Before the full-screen view starts this does nothing.
  virtual void present(const ScreenModel& screen) = 0;
  virtual void bell() = 0;

  // Blocks until a key qvl knows is pressed; throws InputEnded when no key can come any more.
  virtual Key wait_key() = 0;
  // A waiting key, or nothing; never blocks, never throws (an ended input has no key waiting).
  virtual std::optional<Key> poll_key() = 0;

  // Enters the full-screen view (start-up calls this once the catalogue is open).
  virtual void begin_full_screen() = 0;
  // Leaves the full-screen view for a child process and comes back to it afterwards.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // Ends the run: leaves the full-screen view and leaves `final_screen` readable on the normal
  // terminal (usage texts, refusals, the exit screen).
  virtual void end(const ScreenModel& final_screen) = 0;
  // Ends the run when the keyboard went away: leaves the full-screen view and writes `why` as
  // one line on standard error (nothing else can be read by anyone).
  virtual void hang_up(std::string_view why) = 0;
  // Typed characters arrive as UTF-8 bytes (one plain key each) rather than code page 437.
  virtual void set_utf8_input(bool) {}
};

}  // namespace qvl
