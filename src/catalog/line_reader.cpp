#include "catalog/line_reader.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <system_error>
#include <utility>

#include "catalog/catalog_end.h"

namespace qvl {
namespace {

constexpr char kCtrlZ = 26;

}  // namespace

// The line end bits of a block: bit i of bits[k] set when byte 64 * k + i is a CR or an LF, for
// `windows` runs of 64 bytes. The same pass looks for a Ctrl-Z, which ends the file: it returns
// whether one may stand in the bytes looked at (the caller finds where, among its data).
using LineEndsOfBlock = bool (*)(const char* block, std::uint64_t* bits, std::size_t windows);

static bool line_ends_of_block_sse2(const char* block, std::uint64_t* bits, std::size_t windows) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
  __m128i ctrl_z_seen = _mm_setzero_si128();
  for (std::size_t window = 0; window < windows; ++window) {
    std::uint64_t window_bits = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 64 * window + 16 * part));
      const auto mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr))));
      window_bits |= static_cast<std::uint64_t>(mask) << (16 * part);
      ctrl_z_seen = _mm_or_si128(ctrl_z_seen, _mm_cmpeq_epi8(chunk, ctrl_z));
    }
    bits[window] = window_bits;
  }
  return _mm_movemask_epi8(ctrl_z_seen) != 0;
#else
  for (std::size_t window = 0; window < windows; ++window) {
    std::uint64_t window_bits = 0;
    for (int i = 0; i < 64; ++i) {
      const char byte = block[64 * window + static_cast<std::size_t>(i)];
      if (byte == '\n' || byte == '\r') window_bits |= std::uint64_t{1} << i;
    }
    bits[window] = window_bits;
  }
  return true;
#endif
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Two 32-byte looks a window.
__attribute__((target("avx2"))) static bool line_ends_of_block_avx2(const char* block,
                                                                    std::uint64_t* bits,
                                                                    std::size_t windows) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i ctrl_z = _mm256_set1_epi8(kCtrlZ);
  __m256i ctrl_z_seen = _mm256_setzero_si256();
  for (std::size_t window = 0; window < windows; ++window) {
    const char* const at = block + 64 * window;
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    const auto low_bits = static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(low, cr))));
    const auto high_bits = static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(high, lf), _mm256_cmpeq_epi8(high, cr))));
    bits[window] = low_bits | (static_cast<std::uint64_t>(high_bits) << 32);
    ctrl_z_seen = _mm256_or_si256(
        ctrl_z_seen, _mm256_or_si256(_mm256_cmpeq_epi8(low, ctrl_z), _mm256_cmpeq_epi8(high, ctrl_z)));
  }
  return !_mm256_testz_si256(ctrl_z_seen, ctrl_z_seen);
}

static LineEndsOfBlock choose_line_ends_of_block() {
  __builtin_cpu_init();  // this runs among the static initialisers
  return __builtin_cpu_supports("avx2") ? line_ends_of_block_avx2 : line_ends_of_block_sse2;
}
static const LineEndsOfBlock kLineEndsOfBlock = choose_line_ends_of_block();
#else
static const LineEndsOfBlock kLineEndsOfBlock = line_ends_of_block_sse2;
#endif

namespace {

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

// The window of line end bits reads up to 63 bytes past the block's data.
constexpr std::size_t kWindowPadding = 64;

LineReader::LineReader(std::unique_ptr<InputFile> file)
    : file_(std::move(file)),
      block_(std::make_unique<char[]>(kBlockSize + kWindowPadding)),
      line_end_bits_(std::make_unique<std::uint64_t[]>(kBlockSize / 64 + 1)) {
  spanning_line_.reserve(kMaxKeptLineBytes);
}

const std::string& LineReader::next(bool skip_blank) {
  line_.assign(next_view(skip_blank));
  return line_;
}

std::optional<std::string_view> LineReader::next_view_ending_by(std::uint64_t end_offset) {
  std::string_view line;
  if (!read_lines_ending_by(end_offset, [&line](std::string_view taken) {
        line = taken;
        return false;
      })) {
    return std::nullopt;
  }
  // A line found within the block may still end past the offset.
  if (block_offset_ + begin_ > end_offset) return std::nullopt;
  return line;
}

void LineReader::rewind() {
  ++refills_;
  window_at_ = kNoWindow;
  std::error_code error;
  no_more_reads_ = !file_->rewind(error);
  begin_ = end_ = 0;
  block_offset_ = read_offset_ = 0;
  spanning_ = false;
  spanning_cut_ = false;
  spanning_line_.clear();
}

bool LineReader::seek(std::uint64_t offset, long long lines_seen) {
  std::error_code error;
  if (!file_->seek(offset, error)) return false;
  ++refills_;
  window_at_ = kNoWindow;
  no_more_reads_ = false;
  begin_ = end_ = 0;
  block_offset_ = read_offset_ = offset;
  spanning_ = false;
  spanning_cut_ = false;
  spanning_line_.clear();
  lines_seen_ = lines_seen;
  return true;
}

std::size_t LineReader::bytes_held() const {
  return kBlockSize + (kBlockSize / 64 + 1) * sizeof(std::uint64_t) + spanning_line_.capacity() +
         line_.capacity();
}

const char* LineReader::find_line_break(const char* first, const char* last) {
  const char* const block = block_.get();
  for (;;) {
    const auto at = static_cast<std::size_t>(first - block);
    if (at - window_at_ < 64) {
      const std::uint64_t ahead = window_line_ends_ >> (at - window_at_);
      if (ahead != 0) {
        const char* const found = first + __builtin_ctzll(ahead);
        return found < last ? found : last;
      }
      first = block + window_at_ + 64;
    }
    if (first >= last) return last;
    move_window(static_cast<std::size_t>(first - block) & ~std::size_t{63});
  }
}

void LineReader::move_window(std::size_t at) {
  window_at_ = at;
  window_line_ends_ = line_end_bits_[at / 64];
}

bool LineReader::find_line_ends() {
  return kLineEndsOfBlock(block_.get(), line_end_bits_.get(), end_ / 64 + 1);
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
      // The line goes on past this block; a line kept from the last block end is overwritten.
      warn_keeper();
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
    // Its line end lies past every byte read so far.
    if (read_offset_ >= give_up_at_) {
      line_given_up_ = true;
      return {};
    }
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
  warn_keeper();
  ++refills_;
  window_at_ = kNoWindow;
  begin_ = end_ = 0;
  block_offset_ = read_offset_;
  if (no_more_reads_) return false;
  std::error_code error;
  std::size_t got = file_->read(block_.get(), kBlockSize, error);
  if (error || got == 0) {
    no_more_reads_ = true;
    read_failed_ = read_failed_ || static_cast<bool>(error);
    return false;
  }
  read_offset_ += got;
  end_ = got;
  // The bits of the bytes before a Ctrl-Z stay right when the data is cut there.
  if (find_line_ends()) {
    if (const void* z = std::memchr(block_.get(), kCtrlZ, got)) {
      end_ = static_cast<std::size_t>(static_cast<const char*>(z) - block_.get());
      no_more_reads_ = true;
    }
  }
  return end_ != 0;
}

}  // namespace qvl
