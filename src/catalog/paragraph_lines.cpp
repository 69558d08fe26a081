#include "catalog/paragraph_lines.h"

#include <cstring>

namespace qvl {

void ParagraphLines::start() {
  line_count = 0;
  in_block = true;
  raw_begin = raw_end = nullptr;
}

void ParagraphLines::keep_own_copy() {
  in_block = false;
  std::size_t size = 0;
  for (int i = 1; i <= line_count; ++i) size += lines[static_cast<std::size_t>(i)].size();
  // The old views may point into store_ itself: everything is copied into the spare first.
  spare_store_.resize(size);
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
