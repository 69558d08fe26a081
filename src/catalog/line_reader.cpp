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
#define QVL_AVX2_PASSES 1
// Two 32-byte looks a window.
__attribute__((target("avx2"))) static bool line_ends_of_block_avx2(const char* block, std::uint64_t* bits,
                                                                    std::size_t windows) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i ctrl_z = _mm256_set1_epi8(kCtrlZ);
  __m256i ctrl_z_seen = _mm256_setzero_si256();
  for (std::size_t window = 0; window < windows; ++window) {
    const char* const at = block + 64 * window;
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    const auto low_bits = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(low, cr))));
    const auto high_bits = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(high, lf), _mm256_cmpeq_epi8(high, cr))));
    bits[window] = low_bits | (static_cast<std::uint64_t>(high_bits) << 32);
    ctrl_z_seen = _mm256_or_si256(
        ctrl_z_seen, _mm256_or_si256(_mm256_cmpeq_epi8(low, ctrl_z), _mm256_cmpeq_epi8(high, ctrl_z)));
  }
  return !_mm256_testz_si256(ctrl_z_seen, ctrl_z_seen);
}
#endif

namespace {

// Where the scan masks of a block go (LineReader::ScanView says what they hold), beside the line
// ends of the line by line reading.
struct ScanMasks {
  std::uint64_t* line_ends;
  std::uint64_t* lf;
  std::uint64_t* stops;
  std::uint32_t* lf_before;
  std::uint64_t* stop_windows;
};

// The summary of the stops, gathered in a register and stored 64 windows at a time (a store to
// the same word every window would make each window wait for the one before).
class StopWindows {
 public:
  explicit StopWindows(const ScanMasks& masks) : summary_(masks.stop_windows) {}
  ~StopWindows() { summary_[word_] = bits_; }
  void add(std::size_t window, std::uint64_t stops) {
    if (window / 64 != word_) {
      summary_[word_] = bits_;
      word_ = window / 64;
      bits_ = 0;
    }
    bits_ |= std::uint64_t{stops != 0} << (window % 64);
  }

 private:
  std::uint64_t* summary_;
  std::size_t word_ = 0;
  std::uint64_t bits_ = 0;
};

void mark_stop_window(const ScanMasks& masks, std::size_t window) {
  const std::uint64_t bit = std::uint64_t{1} << (window % 64);
  if (masks.stops[window] != 0) {
    masks.stop_windows[window / 64] |= bit;
  } else {
    masks.stop_windows[window / 64] &= ~bit;
  }
}

// A stop's test of the byte after an LF: 0x23 ('#') or below.
constexpr unsigned char kHighestStopByte = '#';

// The scan masks of `windows` runs of 64 bytes, in plain C++, eight bytes at a time: each test
// leaves 0x80 in the bytes that pass it, and the eight 0x80 bits become eight mask bits by one
// multiplication (its partial products fall on distinct bits, so nothing carries). Returns
// whether a Ctrl-Z may stand in the bytes looked at.
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

std::uint64_t word_at(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
// 0x80 in every byte of `word` that is zero.
std::uint64_t zero_bytes(std::uint64_t word) { return ~(((word & kLows) + kLows) | word | kLows); }
std::uint64_t bytes_equal(std::uint64_t word, char byte) {
  return zero_bytes(word ^ (kOnes * static_cast<unsigned char>(byte)));
}
// 0x80 in every byte of `word` that is `highest` (below 0x80) or lower.
std::uint64_t bytes_at_most(std::uint64_t word, unsigned char highest) {
  return ~(((word & kLows) + kOnes * (0x7F - highest)) | word) & kHighs;
}
std::uint64_t eight_bits(std::uint64_t highs) { return ((highs >> 7) * 0x0102040810204080u) >> 56; }

bool scan_masks_plain(const char* block, const ScanMasks& masks, std::size_t windows) {
  StopWindows stop_windows(masks);
  std::uint32_t lf_before = 0;
  bool ctrl_z_seen = false;
  for (std::size_t window = 0; window < windows; ++window) {
    std::uint64_t lf = 0;
    std::uint64_t cr = 0;
    std::uint64_t stops = 0;
    for (std::size_t part = 0; part < 8; ++part) {
      const char* const at = block + 64 * window + 8 * part;
      const std::uint64_t here = word_at(at);
      const std::uint64_t next = word_at(at + 1);
      const std::uint64_t lf_here = bytes_equal(here, '\n');
      const std::uint64_t cr_here = bytes_equal(here, '\r');
      const std::uint64_t stop_here =
          (lf_here & bytes_at_most(next, kHighestStopByte)) | (cr_here & ~bytes_equal(next, '\n'));
      ctrl_z_seen |= bytes_equal(here, kCtrlZ) != 0;
      lf |= eight_bits(lf_here) << (8 * part);
      cr |= eight_bits(cr_here) << (8 * part);
      stops |= eight_bits(stop_here) << (8 * part);
    }
    masks.line_ends[window] = lf | cr;
    masks.lf[window] = lf;
    masks.stops[window] = stops;
    stop_windows.add(window, stops);
    masks.lf_before[window] = lf_before;
    lf_before += static_cast<std::uint32_t>(__builtin_popcountll(lf));
  }
  return ctrl_z_seen;
}

#if defined(QVL_AVX2_PASSES)
// Two 32-byte looks a window, each with the 32 bytes one place on for the stops.
__attribute__((target("avx2,popcnt"))) bool scan_masks_avx2(const char* block, const ScanMasks& masks,
                                                            std::size_t windows) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i ctrl_z = _mm256_set1_epi8(kCtrlZ);
  const __m256i highest_stop = _mm256_set1_epi8(static_cast<char>(kHighestStopByte));
  __m256i ctrl_z_seen = _mm256_setzero_si256();
  StopWindows stop_windows(masks);
  std::uint32_t lf_before = 0;
  for (std::size_t window = 0; window < windows; ++window) {
    std::uint64_t lf_bits = 0;
    std::uint64_t line_end_bits = 0;
    std::uint64_t stop_bits = 0;
    for (int half = 0; half < 2; ++half) {
      const char* const at = block + 64 * window + 32 * half;
      const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
      const __m256i lf_here = _mm256_cmpeq_epi8(here, lf);
      const __m256i cr_here = _mm256_cmpeq_epi8(here, cr);
      const __m256i next_low = _mm256_cmpeq_epi8(_mm256_min_epu8(next, highest_stop), next);
      const __m256i stops = _mm256_or_si256(_mm256_and_si256(lf_here, next_low),
                                            _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), cr_here));
      ctrl_z_seen = _mm256_or_si256(ctrl_z_seen, _mm256_cmpeq_epi8(here, ctrl_z));
      const int shift = 32 * half;
      lf_bits |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lf_here))} << shift;
      line_end_bits |=
          std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(lf_here, cr_here)))}
          << shift;
      stop_bits |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(stops))} << shift;
    }
    masks.line_ends[window] = line_end_bits;
    masks.lf[window] = lf_bits;
    masks.stops[window] = stop_bits;
    stop_windows.add(window, stop_bits);
    masks.lf_before[window] = lf_before;
    lf_before += static_cast<std::uint32_t>(__builtin_popcountll(lf_bits));
  }
  return !_mm256_testz_si256(ctrl_z_seen, ctrl_z_seen);
}
#endif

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

// The passes read up to 64 bytes past the block's data: a window of 64 bytes from the one the
// data ends in, and the scan masks' look at the byte after each.
constexpr std::size_t kWindowPadding = 128;
constexpr std::size_t kWindows = LineReader::kBlockSize / 64 + 1;

LineReader::LineReader(std::unique_ptr<InputFile> file, VectorLevel level)
    : file_(std::move(file)),
      block_(std::make_unique<char[]>(kBlockSize + kWindowPadding)),
      line_end_bits_(std::make_unique<std::uint64_t[]>(kWindows)),
      lf_bits_(std::make_unique<std::uint64_t[]>(kWindows)),
      stop_bits_(std::make_unique<std::uint64_t[]>(kWindows)),
      lf_before_(std::make_unique<std::uint32_t[]>(kWindows)),
      stop_windows_(std::make_unique<std::uint64_t[]>(kWindows / 64 + 1)),
      level_(level) {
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
  scan_masks_made_ = false;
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
  scan_masks_made_ = false;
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
  return kBlockSize + kWindowPadding + kWindows * (3 * sizeof(std::uint64_t) + sizeof(std::uint32_t)) +
         (kWindows / 64 + 1) * sizeof(std::uint64_t) + spanning_line_.capacity() + line_.capacity();
}

std::optional<LineReader::ScanView> LineReader::scan_view() {
  if (spanning_) return std::nullopt;
  scan_masks_wanted_ = true;
  if (!scan_masks_made_) {
    find_scan_masks();
    seal_scan_masks();
  }
  return ScanView{block_.get(),
                  begin_,
                  end_,
                  block_offset_,
                  line_end_bits_.get(),
                  lf_bits_.get(),
                  stop_bits_.get(),
                  lf_before_.get(),
                  stop_windows_.get()};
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
  if (scan_masks_wanted_) return find_scan_masks();
  scan_masks_made_ = false;
#if defined(QVL_AVX2_PASSES)
  if (level_ == VectorLevel::Avx2) {
    return line_ends_of_block_avx2(block_.get(), line_end_bits_.get(), end_ / 64 + 1);
  }
#endif
  return line_ends_of_block_sse2(block_.get(), line_end_bits_.get(), end_ / 64 + 1);
}

bool LineReader::find_scan_masks() {
  scan_masks_made_ = true;
  const ScanMasks masks{line_end_bits_.get(), lf_bits_.get(), stop_bits_.get(), lf_before_.get(),
                        stop_windows_.get()};
#if defined(QVL_AVX2_PASSES)
  if (level_ == VectorLevel::Avx2) return scan_masks_avx2(block_.get(), masks, end_ / 64 + 1);
#endif
  return scan_masks_plain(block_.get(), masks, end_ / 64 + 1);
}

void LineReader::seal_scan_masks() {
  const std::size_t window = end_ / 64;
  const std::uint64_t kept = (std::uint64_t{1} << (end_ % 64)) - 1;
  lf_bits_[window] &= kept;
  stop_bits_[window] &= kept;
  if (end_ == 0) return;
  // What follows the data's last byte is not read yet: a CR or LF there is left to the line by
  // line reading, which reads on.
  const char last = block_[end_ - 1];
  if (last == '\n' || last == '\r') {
    stop_bits_[(end_ - 1) / 64] |= std::uint64_t{1} << ((end_ - 1) % 64);
  }
  const ScanMasks masks{line_end_bits_.get(), lf_bits_.get(), stop_bits_.get(), lf_before_.get(),
                        stop_windows_.get()};
  mark_stop_window(masks, window);
  mark_stop_window(masks, (end_ - 1) / 64);
}

std::string_view LineReader::read_line() {
  for (;;) {
    const char* first = block_.get() + begin_;
    const char* const last = block_.get() + end_;
    if (!spanning_) {
      const char* const line_break = find_line_break(first, last);
      const char* const lf =
          line_break == last || *line_break == '\n' ? line_break : find_lf(line_break + 1, last);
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
  scan_masks_made_ = false;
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
  if (scan_masks_made_) seal_scan_masks();
  return end_ != 0;
}

}  // namespace qvl
