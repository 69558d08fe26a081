/*
 * Cuts blocks read from a file into lines: next scans the current block and calls refill whenever
 * it is used up, so one line may span several blocks.
 */
#include "info/help_lines.h"

#include <algorithm>

namespace qvl {
namespace {

constexpr char kCtrlZ = '\x1a';

bool ends_line_or_file(char c) { return c == '\r' || c == '\n' || c == kCtrlZ; }

}  // namespace

bool HelpLines::refill() {
  if (at_end_) return false;
  begin_ = 0;
  end_ = file_.read(block_.data(), block_.size(), error_);
  if (error_ || end_ == 0) {
    end_ = 0;
    at_end_ = true;
    return false;
  }
  return true;
}

bool HelpLines::next(std::string& line) {
  line.clear();
  bool started = false;  // bytes of a line have been read (a last line without a line end)
  for (;;) {
    if (begin_ == end_ && !refill()) return started;
    // Tested only once a byte is at hand, so a CR that ends one block still swallows the LF that
    // opens the next.
    if (skip_line_feed_) {
      skip_line_feed_ = false;
      if (block_[begin_] == '\n') {
        ++begin_;
        continue;
      }
    }
    const char* const first = block_.data() + begin_;
    const char* const last = block_.data() + end_;
    const char* const stop = std::find_if(first, last, ends_line_or_file);
    // The append below never exceeds this room, so the subtraction cannot wrap.
    const std::size_t room = kMaxLineBytes - line.size();
    line.append(first, std::min(room, static_cast<std::size_t>(stop - first)));
    started = started || stop != first;
    if (stop == last) {
      begin_ = end_;
      continue;
    }
    begin_ = static_cast<std::size_t>(stop - block_.data()) + 1;
    if (*stop == kCtrlZ) {
      // Emptying the range drops whatever follows the Ctrl-Z: the next call goes to refill, which
      // at_end_ stops.
      at_end_ = true;
      begin_ = end_ = 0;
      return started;
    }
    skip_line_feed_ = *stop == '\r';
    return true;
  }
}

}  // namespace qvl
