// A paragraph's lines as the line reader hands them out: views into its block, so that reading
// and classifying a paragraph copies nothing. When the reader is about to overwrite its block,
// keep_own_copy() moves the texts into storage of the paragraph's own. A paragraph the
// paragraph scan passed over may hold only where its lines lie in the block (hold_unsplit); its
// views are made when something asks for them (split_lines, which keep_own_copy calls first).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/entry.h"

namespace qvl {

struct ParagraphLines {
  std::array<std::string_view, kMaxEntryLines + 1> lines;  // slots 1..line_count
  int line_count = 0;
  // True while every line is a view into the reader's current block; then [raw_begin, raw_end)
  // holds all of them, with the line ends between.
  bool in_block = true;
  const char* raw_begin = nullptr;
  const char* raw_end = nullptr;

  void start();
  // Copies the texts of lines 1..line_count into storage of its own and points the views there;
  // afterwards the paragraph no longer counts as lying in the block.
  void keep_own_copy();
  // The paragraph of `count` lines (at most kMaxEntryLines) from `first` to the LF `last_lf`
  // that ends its last line, in the block, with raw_begin and raw_end as the reader's reading
  // would give them. Its lines must be ones the reader reads plainly: none begins with a space,
  // and every CR stands right before an LF.
  void hold_unsplit(const char* first, const char* last_lf, int count, const char* raw_end_of_last);
  bool unsplit() const { return unsplit_first_ != nullptr; }
  // Makes the views of a paragraph held unsplit, as the reader would have handed them out.
  void split_lines();

 private:
  // Vectors rather than strings: exchanging two vectors keeps pointers into them valid.
  std::vector<char> store_;
  std::vector<char> spare_store_;        // the next store, exchanged with store_ to keep capacities
  const char* unsplit_first_ = nullptr;  // set while the lines are held unsplit
  const char* unsplit_last_ = nullptr;
};

// Copies the lines into an entry's line slots.
void copy_lines(const ParagraphLines& from, Entry& to);

}  // namespace qvl
