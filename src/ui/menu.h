// What qvl's highlight menus share (the search menu, the speech options, the configuration
// editor, the template editor's field names): a cursor that wraps at both ends, the highlighted
// item spoken in bright white on black, the next key awaited at the start of the highlighted
// row (where a screen reader that follows the cursor reads the whole item, and a braille window
// shows its name). Up, Down and Esc are rows of each menu's key table.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "ui/screen.h"

namespace qvl::menu {

inline constexpr int kHighlightFg = 15;
inline constexpr int kHighlightBg = 0;

// Keeps `cursor` within first..last: one past the last is the first, one before the first the
// last (and so is any value further out).
void wrap(int& cursor, int first, int last);

// The colours of the highlighted item.
void use_highlight(Console& console);

// Draws and speaks `text` at (row, col) in the highlight colours, then returns to the normal
// colours. The text is drawn no further than the end of the row, and heard whole.
void speak_highlighted(Console& console, int row, int col, std::string_view text);

// A menu row of an item and its value: `item`, blanks up to `value_col`, then `value` (the
// items are short enough to end before it).
std::string row_with_value(std::string_view item, int value_col, std::string_view value);

// Leaves the cursor at column 1 of the highlighted row for the next key.
void rest_on(Console& console, int row);

}  // namespace qvl::menu
