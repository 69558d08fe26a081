// The real terminal: ncursesw, an 80x25 screen at the top left, the 16-colour text palette,
// DOS key codes, and the terminal restored on every way out (normal end, errors, signals, the
// keyboard gone).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "seams/speech.h"
#include "seams/terminal.h"

namespace qvl {

class CursesTerminal final : public Terminal {
 public:
  // `notices` hears the one message qvl has of its own here: a terminal that is too small.
  explicit CursesTerminal(SpeechChannel& notices) : notices_(notices) {}
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void present(const ScreenModel& screen) override;
  void bell() override;
  Key wait_key() override;
  std::optional<Key> poll_key() override;
  void begin_full_screen() override;
  void suspend() override;
  void resume() override;
  void end(const ScreenModel& final_screen) override;
  void hang_up(std::string_view why) override;
  void set_utf8_input(bool on) override { utf8_input_ = on; }

 private:
  std::optional<Key> read_key(bool block);
  std::optional<Key> translate(int status, unsigned int ch);
  bool ensure_size();
  void draw(const ScreenModel& screen);
  short color_pair(int fg, int bg);
  void leave();

  SpeechChannel& notices_;
  bool active_ = false;
  bool utf8_input_ = false;
  std::deque<Key> pending_;  // the remaining bytes of a typed UTF-8 character
  bool resize_requested_ = false;
  bool too_small_ = false;
  bool have_screen_ = false;
  std::uint64_t drawn_generation_ = 0;
  ScreenModel last_;
};

}  // namespace qvl
