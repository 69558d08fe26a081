// Reads catalogue lines from a file in large blocks. A line is the text before its first CR or
// LF with spaces (only character 32) trimmed at both ends; a Ctrl-Z byte ends the file; bytes
// after the last line end are never delivered. Memory stays bounded whatever the line length:
// only the first kMaxKeptLineBytes bytes of a line are kept.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/filesystem.h"

namespace qvl {

class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 1 << 18;
  static constexpr std::size_t kMaxKeptLineBytes = 1 << 16;

  explicit LineReader(std::unique_ptr<InputFile> file);

  // The next line; when `skip_blank`, blank lines are read (and counted) but not delivered.
  // Throws CatalogEnd at the end of the file (a read error counts as the end).
  const std::string& next(bool skip_blank);
  // Back to the first byte.
  void rewind();

  long long lines_seen() const { return lines_seen_; }
  void reset_lines_seen() { lines_seen_ = 0; }

 private:
  bool refill();

  std::unique_ptr<InputFile> file_;
  std::vector<char> block_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  std::string line_;
  long long lines_seen_ = 0;
};

}  // namespace qvl
