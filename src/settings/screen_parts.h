// Drawing pieces the settings screens share. Every settings screen waits for its next key with
// the cursor at column 1 of the highlighted row, so a screen reader that follows the cursor
// reads the item the user is on.
#pragma once

#include <string_view>

#include "console/console.h"
#include "session/session.h"

namespace qvl::settings_screen {

// Clears the screen and speaks `title` at row 1, column 1 in bright white on blue; it is heard
// in the words heard::menu_words gives.
void open_screen(Session& session, std::string_view title);

// Draws row 1 anew with `title` in bright white on blue, without speaking it: a quiet repaint
// of a screen the user has already heard.
void print_title(Console& console, std::string_view title);

// Draws `text` at (row, col) in the current colours, no further than the end of that row.
void print_at(Console& console, int row, int col, std::string_view text);

// Draws and speaks `text` at (row, col) in bright white on black, then returns to the normal
// colours. The text is drawn no further than the end of the row, and heard whole, in the words
// heard::menu_words gives.
void speak_highlighted(Session& session, int row, int col, std::string_view text);

// The highlighted item at column 1 of `row` and its value at `value_col`, spoken as
// speak_highlighted says: under option 18 as one text, the blanks between them highlighted too,
// heard as heard::item_and_value gives ("BOOK NUMBER, ON"); otherwise as two texts.
void speak_highlighted_item(Session& session, int row, std::string_view item, int value_col,
                            std::string_view value);

// A screen's key line at row 25, column 1: heard once as the screen opens under option 18.
void print_key_line(Session& session, std::string_view keys);

// An empty line, or one of spaces only: line input that changes nothing.
bool is_blank(std::string_view text);

}  // namespace qvl::settings_screen
