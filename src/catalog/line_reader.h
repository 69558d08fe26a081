// Reads catalogue lines from a file in large blocks. A line is the text before its first CR or
// LF with spaces (only character 32) trimmed at both ends; a Ctrl-Z byte ends the file; bytes
// after the last line end are never delivered. Memory stays bounded whatever the line length:
// only the first kMaxKeptLineBytes bytes of a line (after its leading spaces) are kept, the rest
// is read through and dropped.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/filesystem.h"

namespace qvl {

class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 1 << 16;
  static constexpr std::size_t kMaxKeptLineBytes = 1 << 16;

  explicit LineReader(std::unique_ptr<InputFile> file);

  // The next line; when `skip_blank`, blank lines are read (and counted) but not delivered.
  // Throws CatalogEnd at the end of the file (a read error counts as the end). The text stays
  // valid until the next call of next(), next_view() or rewind().
  const std::string& next(bool skip_blank);
  // The same line as a view, without copying it; valid until the next call of next(),
  // next_view() or rewind(). The parser's own loop uses this.
  std::string_view next_view(bool skip_blank);
  // Back to the first byte. A file that cannot be rewound reads as ended.
  void rewind();

  long long lines_seen() const { return lines_seen_; }
  void reset_lines_seen() { lines_seen_ = 0; }

  // Bytes the reader holds for buffering, whatever the file: the block plus the kept part of a
  // line that crosses a block end, plus the copy next() hands out.
  std::size_t bytes_held() const;

 private:
  std::string_view read_line();
  bool refill();
  void keep_part_of_line(const char* first, const char* last);

  std::unique_ptr<InputFile> file_;
  std::unique_ptr<char[]> block_;
  std::size_t begin_ = 0;  // unread bytes are block_[begin_, end_)
  std::size_t end_ = 0;
  bool no_more_reads_ = false;  // end of file, Ctrl-Z, or a read error met
  // A line that crosses a block end is gathered here, at most kMaxKeptLineBytes of it.
  std::string spanning_line_;
  bool spanning_ = false;
  bool spanning_cut_ = false;  // a CR was met: the rest of the spanning line is dropped
  std::string line_;
  long long lines_seen_ = 0;
};

}  // namespace qvl
