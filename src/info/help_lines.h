// Reads the help file one line at a time through a fixed-size buffer, so a help file of any size
// (or a line of any length) never has to be held whole. A line ends with CR LF, LF or a bare CR;
// a Ctrl-Z byte ends the file, as in any DOS text file; a last line without a line end still
// counts. Only the first kMaxLineBytes bytes of a line are kept; the rest is read past.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "seams/filesystem.h"

namespace qvl {

class HelpLines {
 public:
  static constexpr std::size_t kBlockSize = 1 << 16;
  static constexpr std::size_t kMaxLineBytes = 1 << 16;

  explicit HelpLines(InputFile& file) : file_(file), block_(kBlockSize) {}

  // Fills `line` with the next line (without its line end) and returns true, or returns false
  // when the file has no line left. A read error ends the file; error() then tells why.
  bool next(std::string& line);
  const std::error_code& error() const { return error_; }

 private:
  bool refill();

  InputFile& file_;
  std::vector<char> block_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool skip_line_feed_ = false;  // the last line ended in CR; a LF right after it belongs to it
  std::error_code error_;
};

}  // namespace qvl
