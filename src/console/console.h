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
  void speak(std::string_view text, SpeechKind kind = SpeechKind::Screen) { speak_as(text, text, kind); }
  // The one way a text is heard in other words than it is drawn (a number heard with its label, a
  // menu's misspelling heard in its right spelling, a 0 heard as "not set"): `drawn` is drawn at
  // the cursor and reaches the terminal whole, as any spoken text does, and the speech channel
  // hears `heard` in its place. An empty `heard` leaves `drawn` unheard.
  void speak_as(std::string_view drawn, std::string_view heard, SpeechKind kind = SpeechKind::Screen) {
    speak_within_rows_as(drawn, heard, kUnlimitedRows, kind);
  }
  // As speak and speak_as, but drawn no further than the end of the cursor's row (rows 24 and 25
  // must not spill or scroll); the whole text is still heard.
  void speak_within_row(std::string_view text, SpeechKind kind = SpeechKind::Screen) {
    speak_within_rows_as(text, text, 1, kind);
  }
  void speak_within_row_as(std::string_view drawn, std::string_view heard,
                           SpeechKind kind = SpeechKind::Screen) {
    speak_within_rows_as(drawn, heard, 1, kind);
  }
  // Drawn no further than the end of the `rows`-th row counted from the cursor's.
  void speak_within_rows_as(std::string_view drawn, std::string_view heard, int rows,
                            SpeechKind kind = SpeechKind::Screen);
  void write_within_row(std::string_view text) { write_within_rows(text, 1); }
  void write_within_rows(std::string_view text, int rows);
  // The rows `text` takes when it is drawn from column 1 (at least 1).
  int rows_taken(std::string_view text) const;
  // `text` with blanks before each word that would run over the end of a row when drawn from
  // column 1, so that it begins the next row instead (a word longer than a row is still cut).
  std::string word_wrapped(std::string_view text) const;
  // Speaks `text` without drawing it (a character just erased, a label the row does not show),
  // in its turn with the texts spoken before it.
  void say(std::string_view text, SpeechKind kind = SpeechKind::Screen);
  // The same for a text that is UTF-8 already (a row of the screen read back).
  void say_utf8(std::string utf8, SpeechKind kind = SpeechKind::Screen);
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

  static constexpr int kUnlimitedRows = kScreenRows * 1000;

  // How much of a text fits in a number of rows when drawn from a column.
  struct Fit {
    std::size_t bytes = 0;
    int rows = 1;  // the rows it takes
  };

  void draw(std::string_view text);
  std::size_t char_length(std::string_view text, std::size_t pos) const;
  // The cells the character at `pos` takes drawn at `col`.
  int cells_at(std::string_view text, std::size_t pos, int col) const;
  int cells_of(std::string_view word) const;
  Fit fit(std::string_view text, int col, int rows) const;
  std::string_view clip_to_rows(std::string_view text, int rows) const;
  std::string to_utf8(std::string_view text) const;
  void utter(Utterance utterance);
  void frame_shown();

  Terminal& terminal_;
  SpeechChannel& speech_;
  ScreenModel screen_;
  bool utf8_text_ = false;
  std::vector<SpokenPlace> spoken_;  // the texts spoken since the last frame was shown
  bool cleared_since_frame_ = true;  // the next frame shows a screen drawn anew
  std::vector<Utterance> held_;      // speech of a frame the terminal could not show yet
};

}  // namespace qvl
