#include "catalog/line_reader.h"

#include <cstring>
#include <system_error>
#include <utility>

#include "catalog/catalog_end.h"

namespace qvl {
namespace {

constexpr char kCtrlZ = 26;

// The text of a line: the bytes before its first CR, spaces trimmed at both ends.
std::string_view line_text(const char* first, const char* last) {
  if (const void* cr = std::memchr(first, '\r', static_cast<std::size_t>(last - first))) {
    last = static_cast<const char*>(cr);
  }
  while (first != last && *first == ' ') ++first;
  while (last != first && last[-1] == ' ') --last;
  return {first, static_cast<std::size_t>(last - first)};
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

LineReader::LineReader(std::unique_ptr<InputFile> file)
    : file_(std::move(file)), block_(std::make_unique<char[]>(kBlockSize)) {
  spanning_line_.reserve(kMaxKeptLineBytes);
}

const std::string& LineReader::next(bool skip_blank) {
  line_.assign(next_view(skip_blank));
  return line_;
}

std::string_view LineReader::next_view(bool skip_blank) {
  for (;;) {
    const std::string_view line = read_line();
    if (!skip_blank || !line.empty()) return line;
  }
}

void LineReader::rewind() {
  std::error_code error;
  no_more_reads_ = !file_->rewind(error);
  begin_ = end_ = 0;
  spanning_ = false;
  spanning_cut_ = false;
  spanning_line_.clear();
}

std::size_t LineReader::bytes_held() const {
  return kBlockSize + spanning_line_.capacity() + line_.capacity();
}

std::string_view LineReader::read_line() {
  for (;;) {
    const char* first = block_.get() + begin_;
    const std::size_t available = end_ - begin_;
    const void* found = available ? std::memchr(first, '\n', available) : nullptr;
    if (found) {
      const char* lf = static_cast<const char*>(found);
      begin_ = static_cast<std::size_t>(lf - block_.get()) + 1;
      ++lines_seen_;
      if (!spanning_) return line_text(first, lf);
      keep_part_of_line(first, lf);
      spanning_ = false;
      return trimmed(spanning_line_);
    }
    if (available) {
      if (!spanning_) {
        spanning_ = true;
        spanning_cut_ = false;
        spanning_line_.clear();
      }
      keep_part_of_line(first, first + available);
      begin_ = end_;
    }
    // The bytes of an unfinished last line are dropped with the end of the file.
    if (!refill()) throw CatalogEnd{};
  }
}

// Adds a piece of a line that crosses a block end: nothing after a CR, no leading spaces, and
// no more than kMaxKeptLineBytes in all.
void LineReader::keep_part_of_line(const char* first, const char* last) {
  if (spanning_cut_) return;
  if (const void* cr = std::memchr(first, '\r', static_cast<std::size_t>(last - first))) {
    last = static_cast<const char*>(cr);
    spanning_cut_ = true;
  }
  if (spanning_line_.empty()) {
    while (first != last && *first == ' ') ++first;
  }
  const std::size_t room = kMaxKeptLineBytes - spanning_line_.size();
  const std::size_t size = static_cast<std::size_t>(last - first);
  spanning_line_.append(first, size < room ? size : room);
}

bool LineReader::refill() {
  begin_ = end_ = 0;
  if (no_more_reads_) return false;
  std::error_code error;
  std::size_t got = file_->read(block_.get(), kBlockSize, error);
  if (error || got == 0) {
    no_more_reads_ = true;
    return false;
  }
  if (const void* z = std::memchr(block_.get(), kCtrlZ, got)) {
    got = static_cast<std::size_t>(static_cast<const char*>(z) - block_.get());
    no_more_reads_ = true;
  }
  end_ = got;
  return got != 0;
}

}  // namespace qvl
