// The terminal seam: presents the screen model, sounds the bell, and delivers keys.
// Implemented by the curses terminal (curses_terminal.cpp) and by the test harness.
#pragma once

#include <optional>
#include <string>

#include "seams/keys.h"
#include "seams/screen_model.h"

namespace qvl {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show `screen`, hardware cursor at the model's cursor, and flushes it so
  // a screen reader sees it now. Before the full-screen view starts this does nothing.
  virtual void present(const ScreenModel& screen) = 0;
  virtual void bell() = 0;

  // Blocks until a key qvl knows is pressed.
  virtual Key wait_key() = 0;
  // A waiting key, or nothing; never blocks.
  virtual std::optional<Key> poll_key() = 0;

  // Enters the full-screen view (start-up calls this once the catalogue is open).
  virtual void begin_full_screen() = 0;
  // Leaves the full-screen view for a child process and comes back to it afterwards.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // Ends the run: leaves the full-screen view and leaves `final_screen` readable on the normal
  // terminal (usage texts, refusals, the exit screen).
  virtual void end(const ScreenModel& final_screen) = 0;
  // Why this terminal cannot show qvl's full-screen view, as one sentence for the user; empty
  // when it can. Asked before the full-screen view starts.
  virtual std::string full_screen_refusal() const { return {}; }
  // Typed characters arrive as UTF-8 bytes (one plain key each) rather than code page 437.
  virtual void set_utf8_input(bool) {}
};

}  // namespace qvl
