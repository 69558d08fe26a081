// What qvl's highlight menus share (the search menu, the speech options, the configuration
// editor, the template editor's field names): a cursor that wraps at both ends, the highlighted
// item spoken in bright white on black, the next key awaited at the start of the highlighted
// row (where a screen reader that follows the cursor reads the whole item, and a braille window
// shows its name). Up, Down and Esc are rows of each menu's key table.
#pragma once

#include <functional>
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

// A highlight menu of more items than a screen holds (the shelf's issues, the hits of its
// search), shown a page at a time on `rows_per_page` rows from `top_row`. The caller keeps the
// items and gives their texts (drawn within their row, heard whole); the list keeps the
// highlight and the page. Up and Down wrap at both ends, as every menu does; PgUp and PgDn move a
// page and Home and End to the first and last item, stopping there. A move redraws the row the
// highlight left and speaks the one it lands on (every row when the page turns), so the terminal
// receives the highlighted row last; a move that lands where it was speaks the row again. Items
// are only ever added at the end.
class PagedList {
 public:
  using ItemText = std::function<std::string(int item)>;
  PagedList(int top_row, int rows_per_page, ItemText text);

  int count() const { return count_; }
  int highlighted() const { return highlighted_; }  // -1 while the list is empty
  // The highlight on `item` (kept within the items), nothing drawn.
  void set_highlight(int item);
  void set_count(int count);

  // Draws the page: the other rows first, shown at once, then the highlighted row, heard, so
  // that it reaches the terminal last also on a screen drawn anew.
  void draw(Console& console);
  // The page's rows drawn again as their texts read now, nothing heard.
  void refresh(Console& console) const;
  // Up and Down (by 1, wrapping), PgUp and PgDn (by a page, stopping at the ends).
  void move_by(Console& console, int delta);
  void move_to(Console& console, int item);
  // One more item at the end: drawn when it is on the page shown, unheard; the first item of
  // an empty list is highlighted and heard. Returns whether anything was drawn.
  bool add_item(Console& console);
  // The cursor at the start of the highlighted row (of the first row when empty).
  void rest(Console& console) const;

 private:
  int page_of(int item) const { return item / rows_per_page_; }
  int row_of(int item) const { return top_row_ + item % rows_per_page_; }
  void draw_row(Console& console, int item) const;
  void draw_page_rows(Console& console) const;
  void speak_highlighted_row(Console& console) const;

  int top_row_;
  int rows_per_page_;
  ItemText text_;
  int count_ = 0;
  int highlighted_ = -1;
};

}  // namespace qvl::menu
