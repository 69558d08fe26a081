#include "catalog/line_reader.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <system_error>
#include <utility>

#include "catalog/catalog_end.h"

namespace qvl {
namespace {

constexpr char kCtrlZ = 26;

// The first CR or LF in [first, last), or `last`: one pass over the line, 16 bytes at a time
// where the processor allows.
const char* find_line_break(const char* first, const char* last) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (last - first >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const int mask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)));
    if (mask != 0) return first + __builtin_ctz(static_cast<unsigned>(mask));
    first += 16;
  }
#endif
  while (first != last && *first != '\n' && *first != '\r') ++first;
  return first;
}

const char* find_lf(const char* first, const char* last) {
  if (first == last) return last;
  if (*first == '\n') return first;  // the usual CR LF
  const void* lf = std::memchr(first, '\n', static_cast<std::size_t>(last - first));
  return lf ? static_cast<const char*>(lf) : last;
}

std::string_view trimmed(const char* first, const char* last) {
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
    const char* const last = block_.get() + end_;
    if (!spanning_) {
      const char* const line_break = find_line_break(first, last);
      const char* const lf = line_break == last || *line_break == '\n'
                                 ? line_break
                                 : find_lf(line_break + 1, last);
      if (lf != last) {
        begin_ = static_cast<std::size_t>(lf - block_.get()) + 1;
        ++lines_seen_;
        return trimmed(first, line_break);
      }
      // The line goes on past this block.
      spanning_ = true;
      spanning_cut_ = line_break != last;
      spanning_line_.clear();
      keep_part_of_line(first, line_break);
    } else {
      if (!spanning_cut_) {
        const char* const line_break = find_line_break(first, last);
        keep_part_of_line(first, line_break);
        spanning_cut_ = line_break != last && *line_break == '\r';
        first = line_break;
      }
      const char* const lf = find_lf(first, last);
      if (lf != last) {
        begin_ = static_cast<std::size_t>(lf - block_.get()) + 1;
        ++lines_seen_;
        spanning_ = false;
        return trimmed(spanning_line_);
      }
    }
    begin_ = end_;
    // The bytes of an unfinished last line are dropped with the end of the file.
    if (!refill()) throw CatalogEnd{};
  }
}

// Adds a piece of a line that crosses a block end (a piece holds no CR or LF): no leading
// spaces, and no more than kMaxKeptLineBytes in all.
void LineReader::keep_part_of_line(const char* first, const char* last) {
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
