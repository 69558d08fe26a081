// The real terminal: ncursesw, an 80x25 screen at the top left, the 16-colour text palette,
// DOS key codes, and the terminal restored on every way out (normal end, errors, signals, the
// keyboard gone). The screen is shown on standard output when that is a terminal, and otherwise
// on the controlling terminal (/dev/tty), so that a pipe or a file given as standard output gets
// only the plain text left at the end. A terminal smaller than 80x25 shows the size screen: the
// present size and what qvl needs, spoken, said again at each new size; Esc, q and Ctrl-C there
// end the run (LeftTooSmall).
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal_output.h"
#include "seams/speech.h"
#include "seams/terminal.h"

struct screen;  // curses' SCREEN, kept out of this header with the rest of curses

namespace qvl {

class CursesTerminal final : public Terminal {
 public:
  // `notices` hears the one message qvl has of its own here: a terminal that is too small.
  explicit CursesTerminal(SpeechChannel& notices) : notices_(notices) {}
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  bool present(const Frame& frame) override;
  bool can_show() const override;
  CharWidth char_width() const override { return terminal_char_width; }
  void bell() override;
  Key wait_key() override;
  std::optional<Key> poll_key() override;
  void begin_full_screen() override;
  void suspend() override;
  void resume() override;
  void end(const ScreenModel& final_screen) override;
  void hang_up(std::string_view why) override;
  void report(std::string_view line) override;
  void set_utf8_input(bool on) override { utf8_input_ = on; }
  std::string full_screen_refusal() const override;

 private:
  std::optional<Key> read_key(bool block);
  std::optional<Key> translate(int status, unsigned int ch);
  bool ensure_size();
  void show_size_screen();
  // Finds the terminal to show the screen on (standard output, or else /dev/tty).
  bool open_screen_output();
  static int terminal_char_width(char32_t code_point);
  // Sends `frame`, against what the terminal shows (in full when that is unknown).
  void draw(const Frame& frame);
  // Sends the last frame in full; after a resize, also gives the speech of a frame held back.
  void repaint();
  void show_after_resize();
  void tell_curses_the_cursor();
  void send(const std::string& bytes);
  void leave();

  SpeechChannel& notices_;
  bool active_ = false;
  bool utf8_input_ = false;
  std::deque<Key> pending_;  // the remaining bytes of a typed UTF-8 character
  bool resize_requested_ = false;
  bool too_small_ = false;
  int size_said_cols_ = 0;  // the size the size screen last said
  int size_said_rows_ = 0;
  bool have_screen_ = false;
  bool held_ = false;  // the last frame could not be shown (too small) and waits
  ScreenModel last_;
  std::vector<SpokenPlace> last_spoken_;  // the spoken texts of a frame held back
  std::optional<ScreenModel> shown_;      // what the terminal shows, when known
  TerminalOutput output_;
  ::screen* screen_ = nullptr;
  std::FILE* screen_out_ = nullptr;
  int screen_fd_ = 1;  // standard output, or the controlling terminal opened in its place
};

}  // namespace qvl
