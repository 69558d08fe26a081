/*
 * Draws highlight menus and speaks the item the highlight is on. PagedList holds only a count and
 * a highlighted index; page and screen row are worked out from the index, and texts are fetched
 * from the caller at each drawing. Changes of highlight pass through set_highlight, except for the
 * first item added to an empty list. Drawing methods put the highlighted row last and then park
 * the cursor on it.
 */
#include "ui/menu.h"

#include <algorithm>
#include <utility>

namespace qvl::menu {

// Expects first <= last. In 1..5, 0 becomes 5 and 6 becomes 1.
void wrap(int& cursor, int first, int last) {
  if (cursor < first) cursor = last;
  if (cursor > last) cursor = first;
}

void use_highlight(Console& console) { console.set_colors(kHighlightFg, kHighlightBg); }

void speak_highlighted(Console& console, int row, int col, std::string_view text) {
  use_highlight(console);
  console.move(row, col);
  console.speak_within_row(text);
  console.normal_colors();
}

// Columns count from 1: a value_col of 20 pads the item to 19 bytes. An item already that long is
// not cut, and the value follows it directly. value_col must be at least 1, because the difference
// is cast to an unsigned size.
std::string row_with_value(std::string_view item, int value_col, std::string_view value) {
  std::string row(item);
  if (row.size() < static_cast<std::size_t>(value_col - 1))
    row.resize(static_cast<std::size_t>(value_col - 1), ' ');
  return row + std::string(value);
}

void rest_on(Console& console, int row) { console.move(row, 1); }

PagedList::PagedList(int top_row, int rows_per_page, ItemText text)
    : top_row_(top_row), rows_per_page_(rows_per_page), text_(std::move(text)) {}

// The empty list is handled apart because clamp needs a lower bound no greater than the upper, and
// count_ - 1 would be -1.
void PagedList::set_highlight(int item) { highlighted_ = count_ == 0 ? -1 : std::clamp(item, 0, count_ - 1); }

// The count is stored first, as set_highlight clamps against it: a shrunken list pulls the
// highlight back to its last item, and a list that was empty starts at item 0.
void PagedList::set_count(int count) {
  count_ = count;
  set_highlight(highlighted_ < 0 ? 0 : highlighted_);
}

void PagedList::draw_row(Console& console, int item) const {
  console.clear_row(row_of(item));
  console.write_within_row(text_(item));
}

// Every row of the page shown but the highlighted one, which is left blank; rows past the last
// item are cleared.
void PagedList::draw_page_rows(Console& console) const {
  // With 10 rows a page and item 23 highlighted, the page starts at item 20.
  const int first = page_of(std::max(highlighted_, 0)) * rows_per_page_;
  for (int item = first; item < first + rows_per_page_; ++item) {
    if (item < count_ && item != highlighted_) {
      draw_row(console, item);
    } else {
      console.clear_row(row_of(item));
    }
  }
}

void PagedList::speak_highlighted_row(Console& console) const {
  if (highlighted_ < 0) return;
  console.clear_row(row_of(highlighted_));
  speak_highlighted(console, row_of(highlighted_), 1, text_(highlighted_));
}

void PagedList::draw(Console& console) {
  draw_page_rows(console);
  console.present();
  speak_highlighted_row(console);
  rest(console);
}

void PagedList::refresh(Console& console) const {
  draw_page_rows(console);
  if (highlighted_ >= 0) {
    use_highlight(console);
    draw_row(console, highlighted_);
    console.normal_colors();
  }
  rest(console);
}

// Only single steps wrap. A page move may overshoot and is clamped in move_to: from item 20 of 25,
// a delta of 10 aims at 30 and lands on 24.
void PagedList::move_by(Console& console, int delta) {
  if (count_ == 0) return;
  int target = highlighted_ + delta;
  if (delta == 1 || delta == -1) {
    if (target < 0) target = count_ - 1;
    if (target >= count_) target = 0;
  }
  move_to(console, target);
}

void PagedList::move_to(Console& console, int item) {
  if (count_ == 0) return;
  // The old index is kept because set_highlight overwrites it, and it decides whether one row or
  // the whole page is redrawn.
  const int left = highlighted_;
  set_highlight(item);
  if (page_of(left) != page_of(highlighted_)) {
    draw_page_rows(console);
  } else if (left != highlighted_) {
    draw_row(console, left);
  }
  speak_highlighted_row(console);
  rest(console);
}

bool PagedList::add_item(Console& console) {
  ++count_;
  bool drawn = true;
  if (count_ == 1) {
    highlighted_ = 0;
    speak_highlighted_row(console);
  } else if (page_of(count_ - 1) == page_of(highlighted_)) {
    draw_row(console, count_ - 1);
  } else {
    drawn = false;
  }
  rest(console);
  return drawn;
}

void PagedList::rest(Console& console) const { rest_on(console, row_of(std::max(highlighted_, 0))); }

}  // namespace qvl::menu
