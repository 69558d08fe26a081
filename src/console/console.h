// The spoken console: every screen of qvl draws through it. `speak` is the one way a text is
// heard: it is drawn at the cursor in the current colours, handed to the speech channel (held
// back while the terminal is too small to show it), and its place is kept for the next frame,
// which sends it to the terminal whole and in call order (a terminal screen reader hears what
// qvl's own channel would). `write` only draws. A frame is presented once per action, at the key
// wait, and where long work shows a text first (`present`). Texts are code page 437 bytes (or
// UTF-8 in a UTF-8 catalogue); a tab is drawn as blanks to the next multiple of 8 columns and
// heard as a space.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seams/keys.h"
#include "seams/screen_model.h"
#include "seams/speech.h"
#include "seams/terminal.h"

namespace qvl {

inline constexpr std::string_view kBlankLine =
    "                                                                                ";

class Console {
 public:
  Console(Terminal& terminal, SpeechChannel& speech);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void clear_screen();
  void move(int row, int col) { screen_.move(row, col); }
  void set_colors(int fg, int bg) { screen_.set_colors(fg, bg); }
  void normal_colors() { screen_.set_colors(7, 0); }

  // Draws `text` at the cursor without a line end.
  void write(std::string_view text);
  // Cursor to column 1 of the next row (scrolling on row 25).
  void line_end() { screen_.line_end(); }
  // SpeakText: draws and speaks `text` at the cursor, no line end.
  void speak(std::string_view text);
  // Draws `drawn` at the cursor as speak does, but the speech channel hears `heard` in its
  // place (a number heard with its label); a terminal screen reader gets `drawn` whole.
  void speak_as(std::string_view drawn, std::string_view heard) {
    speak_drawn(drawn, heard, SpeechKind::Screen);
  }
  // As speak, but draws no further than the end of the cursor's row (rows 24 and 25 must not
  // spill or scroll); the whole text is still heard.
  void speak_within_row(std::string_view text, SpeechKind kind = SpeechKind::Screen);
  void write_within_row(std::string_view text);
  // Speaks `text` without drawing it (a character just erased, a label the row does not show),
  // in its turn with the texts spoken before it.
  void say(std::string_view text);
  // The same for a text that is UTF-8 already (a row of the screen read back).
  void say_utf8(std::string utf8);
  // Clears one row with spaces and leaves the cursor at its column 1.
  void clear_row(int row);
  void beep();

  Key wait_key();
  std::optional<Key> poll_key();

  // Shows what is drawn so far (done before every key wait, and by long work that shows a text
  // before it starts).
  void present();

  // Texts are taken as UTF-8 rather than code page 437 (a UTF-8 catalogue).
  void set_utf8_text(bool on) { utf8_text_ = on; }
  bool utf8_text() const { return utf8_text_; }

  int row() const { return screen_.row(); }
  int col() const { return screen_.col(); }
  const ScreenModel& screen() const { return screen_; }
  Terminal& terminal() { return terminal_; }
  SpeechChannel& speech() { return speech_; }

 private:
  // One thing for the speech channel, kept back while the terminal cannot show its frame.
  struct Utterance {
    bool beep = false;
    std::string text;
    SpeechKind kind = SpeechKind::Screen;
  };

  void draw(std::string_view text);
  // Draws `drawn`, keeps its place for the frame, and has `heard` spoken.
  void speak_drawn(std::string_view drawn, std::string_view heard, SpeechKind kind);
  std::size_t char_length(std::string_view text, std::size_t pos) const;
  std::string_view clip_to_row(std::string_view text) const;
  std::string to_utf8(std::string_view text) const;
  void utter(Utterance utterance);
  void frame_shown();

  Terminal& terminal_;
  SpeechChannel& speech_;
  ScreenModel screen_;
  bool utf8_text_ = false;
  std::vector<SpokenPlace> spoken_;  // the texts spoken since the last frame was shown
  std::vector<Utterance> held_;      // speech of a frame the terminal could not show yet
};

}  // namespace qvl
