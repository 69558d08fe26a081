// The one line input of qvl's prompts (jump, search term, prequel and sequel numbers, list items):
// typed characters echo at the cursor, Backspace erases the last one, Esc erases everything typed
// so far, Enter ends the line; Ctrl-C does what Esc does. Extended keys do nothing. With keys
// heard (the mode option 18 asks for, which the caller passes) each typed character is also
// spoken, Backspace speaks the character it erased, and Esc on an empty line ends it empty, as
// Enter would: the user leaves the prompt instead of typing on into it.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "seams/keys.h"

namespace qvl {

class LineInput {
 public:
  enum class Keys { Drawn, Heard };
  // How a space typed or erased is heard, and what Esc that clears the line says.
  static constexpr std::string_view kSpaceName = "space";
  static constexpr std::string_view kLineCleared = "line cleared";
  explicit LineInput(Console& console, Keys keys = Keys::Drawn);

  // Reads one line at the cursor and returns it as typed (Enter not included).
  std::string read();

 private:
  // What one key does to the line; true when it ends the line.
  bool take(Key key);
  void erase_last();
  void erase_all();
  void add(char c);
  void say_last_typed();
  // Draws the typed text from where the input began and blanks `erase` cells after it.
  void redraw_typed(std::size_t erase);

  Console& console_;
  Keys keys_;
  std::string typed_;
  int start_row_;
  int start_col_;
};

// Reads one line at the cursor.
std::string read_line(Console& console, LineInput::Keys keys = LineInput::Keys::Drawn);

}  // namespace qvl
