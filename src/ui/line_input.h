// The one line input of qvl's prompts (jump, search term, prequel and sequel numbers, list items):
// typed characters echo at the cursor, Backspace erases the last one, Esc erases everything typed
// so far, Enter ends the line. Extended keys do nothing.
#pragma once

#include <string>

#include "console/console.h"

namespace qvl {

class LineInput {
 public:
  explicit LineInput(Console& console);

  // Reads one line at the cursor and returns it as typed (Enter not included).
  std::string read();

 private:
  // What one key does to the line; true when it ends the line.
  bool take(Key key);
  void erase_last();
  void erase_all();
  void add(char c);
  // Draws the typed text from where the input began and blanks `erase` cells after it.
  void redraw_typed(std::size_t erase);

  Console& console_;
  std::string typed_;
  int start_row_;
  int start_col_;
};

// Reads one line at the cursor.
std::string read_line(Console& console);

}  // namespace qvl
