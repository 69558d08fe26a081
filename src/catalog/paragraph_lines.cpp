/*
 * Takes a paragraph's lines from bare bounds in the reader's block, through trimmed views there,
 * to views into storage of its own. hold_unsplit stores the bounds, split_lines turns them into
 * views once, and keep_own_copy splits first and then copies. copy_lines reads the views as they
 * stand, so a paragraph held unsplit must be split before it.
 */
#include "catalog/paragraph_lines.h"

#include <cstring>

namespace qvl {

void ParagraphLines::start() {
  line_count = 0;
  in_block = true;
  raw_begin = raw_end = nullptr;
  unsplit_first_ = unsplit_last_ = nullptr;
}

void ParagraphLines::hold_unsplit(const char* first, const char* last_lf, int count,
                                  const char* raw_end_of_last) {
  line_count = count;
  in_block = true;
  raw_begin = first;
  raw_end = raw_end_of_last;
  unsplit_first_ = first;
  unsplit_last_ = last_lf;
}

void ParagraphLines::split_lines() {
  if (unsplit_first_ == nullptr) return;
  const char* at = unsplit_first_;
  for (int i = 1; i <= line_count; ++i) {
    // The + 1 brings the LF at unsplit_last_ into the search, without which the last line would
    // find none.
    const auto* const lf =
        static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(unsplit_last_ - at) + 1));
    const char* first = at;
    const char* last = lf;
    // The CR goes before the spaces: "ab \r" becomes "ab " and then "ab".
    if (last != first && last[-1] == '\r') --last;
    while (first != last && *first == ' ') ++first;
    while (last != first && last[-1] == ' ') --last;
    lines[static_cast<std::size_t>(i)] = std::string_view(first, static_cast<std::size_t>(last - first));
    at = lf + 1;
  }
  unsplit_first_ = unsplit_last_ = nullptr;
}

void ParagraphLines::keep_own_copy() {
  split_lines();
  in_block = false;
  std::size_t size = 0;
  for (int i = 1; i <= line_count; ++i) size += lines[static_cast<std::size_t>(i)].size();
  // The old views may point into store_ itself: everything is copied into the spare first.
  spare_store_.resize(size);
  // Taken after the resize, which may move the buffer.
  char* at = spare_store_.data();
  for (int i = 1; i <= line_count; ++i) {
    std::string_view& line = lines[static_cast<std::size_t>(i)];
    if (!line.empty()) std::memcpy(at, line.data(), line.size());
    line = std::string_view(at, line.size());
    at += line.size();
  }
  store_.swap(spare_store_);
}

void copy_lines(const ParagraphLines& from, Entry& to) {
  to.line_count = from.line_count;
  for (int i = 1; i <= from.line_count; ++i) {
    to.lines[static_cast<std::size_t>(i)].assign(from.lines[static_cast<std::size_t>(i)]);
  }
}

}  // namespace qvl
