// The terminal seam: presents the screen model, sounds the bell, and delivers keys.
// Implemented by the curses terminal (curses_terminal.cpp) and by the test harness.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seams/frame.h"
#include "seams/keys.h"
#include "seams/screen_model.h"

namespace qvl {

// Thrown by Terminal::wait_key when the keyboard is gone for good: the input reached its end (qvl
// started with </dev/null) or the terminal hung up. Start-up catches it and ends the run.
struct InputEnded {};

// Thrown by Terminal::wait_key when the user leaves from the size screen (Esc, q or Ctrl-C while
// the terminal is too small to show qvl): the run ends at once, saving nothing.
struct LeftTooSmall {};

// What the size screen says, and speaks, while the terminal is `cols` by `rows`: the present size
// and what qvl needs ("the terminal is 60 by 20; qvl needs 80 by 25. Esc leaves.").
std::string too_small_text(int cols, int rows);
// The same text broken between words into lines of at most `cols` cells (a word longer than a
// line is cut), as the size screen shows it.
std::vector<std::string> too_small_lines(int cols, int rows);
// The keys that leave from the size screen: Esc, q (or Q) and Ctrl-C.
bool leaves_size_screen(Key key);

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show the frame's screen, hardware cursor at the model's cursor, and
  // flushes it so a screen reader sees it now: the frame's spoken texts whole and in order, and
  // the cells that changed, in the order plan_frame gives. Before the full-screen view starts
  // this does nothing. False when the terminal is too small to show it: the terminal keeps the
  // frame, shows it once it can, and then calls the shown listener.
  virtual bool present(const Frame& frame) = 0;
  // Whether a frame presented now would be shown (false while the terminal is too small).
  virtual bool can_show() const { return true; }
  virtual void set_shown_listener(std::function<void()> listener) { shown_listener_ = std::move(listener); }
  // The cell widths of the terminal's characters.
  virtual CharWidth char_width() const { return standard_char_width; }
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
  // Why this terminal cannot show qvl's full-screen view, as one sentence for the user; empty
  // when it can. Asked before the full-screen view starts.
  virtual std::string full_screen_refusal() const { return {}; }

  // Ends the run when the keyboard went away: leaves the full-screen view and writes `why` as
  // one line on standard error (nothing else can be read by anyone).
  virtual void hang_up(std::string_view why) = 0;
  // Writes `line` as one line on standard error, after end(): advice that belongs after what the
  // screen left behind.
  virtual void report(std::string_view /*line*/) {}
  // Typed characters arrive as UTF-8 bytes (one plain key each) rather than code page 437.
  virtual void set_utf8_input(bool) {}

 protected:
  void frame_shown() {
    if (shown_listener_) shown_listener_();
  }

 private:
  std::function<void()> shown_listener_;
};

}  // namespace qvl
