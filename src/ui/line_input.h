// The one line input of qvl's prompts (jump, search term, prequel and sequel numbers, list items):
// typed characters echo at the cursor, Backspace erases the last one, Esc erases everything typed
// so far, Enter ends the line; Ctrl-C does what Esc does. Esc on an empty line backs out of the
// prompt: read() then returns no line, and the caller leaves what the prompt was for exactly as
// it was (Enter on an empty line is an empty line, which a prompt may give a meaning of its
// own). Extended keys do nothing. With keys heard (the mode option 18 asks for, which the caller
// passes with the words to hear) each typed character is also spoken, Backspace speaks the
// character it erased (or that there was nothing to erase), and Esc that clears the line says so.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "seams/keys.h"

namespace qvl {

class LineInput {
 public:
  // The words the keys are heard by (session/heard.h holds qvl's).
  struct HeardWords {
    std::string_view space;             // a space typed or erased
    std::string_view line_cleared;      // Esc erased the typed text
    std::string_view nothing_to_erase;  // Backspace on an empty line
  };
  // How typed keys are heard: not at all (only drawn), or spoken in these words.
  using Keys = std::optional<HeardWords>;

  explicit LineInput(Console& console, Keys keys = std::nullopt);

  // Reads one line at the cursor and returns it as typed (Enter not included), or no line when
  // Esc on an empty line backed out of the prompt.
  std::optional<std::string> read();

 private:
  enum class Taken { Typing, Ended, BackedOut };
  // What one key does to the line.
  Taken take(Key key);
  void erase_last();
  void erase_all();
  void add(char c);
  void say_last_typed();
  void say(std::string_view typed_or_erased);
  // Draws the typed text from where the input began and blanks `erase` cells after it.
  void redraw_typed(std::size_t erase);

  Console& console_;
  Keys keys_;
  std::string typed_;
  int start_row_;
  int start_col_;
};

// Reads one line at the cursor (no line: the prompt was backed out of with Esc).
std::optional<std::string> read_line(Console& console, LineInput::Keys keys = std::nullopt);

}  // namespace qvl
