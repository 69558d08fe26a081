// Reads catalogue lines from a file in large blocks. A line is the text before its first CR or
// LF with spaces (only character 32) trimmed at both ends; a Ctrl-Z byte ends the file; bytes
// after the last line end are never delivered. Memory stays bounded whatever the line length:
// only the first kMaxKeptLineBytes bytes of a line (after its leading spaces) are kept, the rest
// is read through and dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/vector_level.h"
#include "seams/filesystem.h"

namespace qvl {

// Something that holds on to views from LineReader::next_view() past the next call. It is told
// just before the bytes they show are overwritten (the block refilled, or the buffer of a line
// that crossed a block end reused), so that it can copy what it still needs.
class ViewKeeper {
 public:
  virtual void views_expiring() = 0;

 protected:
  ~ViewKeeper() = default;
};

class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 1 << 16;
  static constexpr std::size_t kMaxKeptLineBytes = 1 << 16;

  explicit LineReader(std::unique_ptr<InputFile> file, VectorLevel level = processor_vector_level());

  // The next line; when `skip_blank`, blank lines are read (and counted) but not delivered.
  // Throws CatalogEnd at the end of the file (a read error counts as the end). The text stays
  // valid until the next call of next(), next_view() or rewind().
  const std::string& next(bool skip_blank);
  // The same line as a view, without copying it. It stays valid until rewind(), or until the
  // reader warns its ViewKeeper; without a keeper, only until the next call of next() or
  // next_view(). The parser's own loop uses this.
  std::string_view next_view(bool skip_blank);
  // Hands the next lines, as next_view(false) would, to `take` (bool(std::string_view)) until it
  // returns false. A run of lines goes through without the reader's state being stored between
  // them, which is what makes a paragraph cheap to read.
  template <class Take>
  void read_lines(Take&& take);
  // The next line, blank or not, when its line end (the byte after its LF) lies at or before
  // file offset `end_offset`; nothing when it does not, found without reading the rest of a long
  // line: the reader stops within a block of `end_offset`. After nothing, the reader must be
  // rewound or seeked before it reads again. Throws CatalogEnd as next() does. Layout detection
  // reads this way, so that no line makes it slow.
  std::optional<std::string_view> next_view_ending_by(std::uint64_t end_offset);
  // read_lines() that stops, without reading on, at the first line still unended where the
  // file's next read would begin at or past `end_offset`: so it reads no further than the end of
  // the block that holds byte end_offset - 1. Returns false when it stopped there, true when
  // `take` did. Afterwards the reader must be rewound or seeked. Throws CatalogEnd as next() does.
  template <class Take>
  bool read_lines_ending_by(std::uint64_t end_offset, Take&& take);
  // Back to the first byte. A file that cannot be rewound reads as ended.
  void rewind();
  // On from byte `offset`, a line start this reader passed (see line_start_offset), with
  // `lines_seen` lines counted before it. Returns false, with the reader as it was, when the
  // file cannot seek.
  bool seek(std::uint64_t offset, long long lines_seen);
  // Where in the file the next line begins; nothing while a line that crosses a block end is
  // being read.
  std::optional<std::uint64_t> line_start_offset() const {
    if (spanning_) return std::nullopt;
    return block_offset_ + begin_;
  }
  // The identity of the file being read, as the seam tells it.
  std::optional<FileIdentity> file_identity() const { return file_->identity(); }
  // A read of the file has failed (an I/O error, which counts as the end), as against its end.
  bool read_failed() const { return read_failed_; }

  // At most one keeper; nullptr for none. Views from next() never need one (they are copies).
  void set_view_keeper(ViewKeeper* keeper) { keeper_ = keeper; }
  // The end of the data in the block. Views into the block lie before it, and a search may look
  // at the bytes up to it ahead of the lines, for as long as `refills()` (which counts refills
  // and rewinds) stays what it was.
  const char* block_end() const { return block_.get() + end_; }
  unsigned long long refills() const { return refills_; }

  long long lines_seen() const { return lines_seen_; }
  void reset_lines_seen() { lines_seen_ = 0; }

  // Bytes the reader holds for buffering, whatever the file: the block and its masks plus the
  // kept part of a line that crosses a block end, plus the copy next() hands out.
  std::size_t bytes_held() const;

  // The block as the paragraph scan (catalog/paragraph_scan) reads it: the unread bytes
  // [begin, end) of `bytes` (which lie at file offset `offset`), with masks that tell the scan
  // where lines and paragraphs end without it reading the bytes. Each mask has one entry per 64
  // bytes of the block up to and with the one `end` falls in, bit i of entry k standing for byte
  // 64 k + i; the bits of bytes at or past `end` are clear.
  //   line_ends: the byte is a CR or an LF (the line by line reading's own mask; its bits past
  //     `end` are not cleared).
  //   lf: the byte is an LF.
  //   stops: the byte is an LF followed by a byte of 0x23 ('#') or below (a blank line, a line
  //     that begins with a space or '#', or a line the scan leaves to the line by line reading:
  //     a tab, a control byte, '!' or '"' first), a CR that no LF follows, or a CR or LF that
  //     ends the data (what follows it is not read yet).
  //   lf_before: entry k the number of LFs in bytes 0 to 64 k - 1.
  //   stop_windows: bit w set when entry w of `stops` has a bit set (stops are sparse: about
  //     one a paragraph).
  struct ScanView {
    const char* bytes;
    std::size_t begin;
    std::size_t end;
    std::uint64_t offset;
    const std::uint64_t* line_ends;
    const std::uint64_t* lf;
    const std::uint64_t* stops;
    const std::uint32_t* lf_before;
    const std::uint64_t* stop_windows;
  };
  // The view of the current block, its masks made now if the block has none yet (after that,
  // every block the reader reads gets them in the pass that finds its line ends); nothing while
  // a line that crosses a block end is being read.
  std::optional<ScanView> scan_view();
  // Moves the read on to `at`, a line start in the current block at or after where it is (and
  // at most end), with the `lines` lines before it (as the scan counted them on the masks).
  void pass_to(std::size_t at, long long lines) {
    begin_ = at;
    lines_seen_ += lines;
  }
  VectorLevel vector_level() const { return level_; }

 private:
  // One line through read_lines().
  std::string_view take_line();
  // One line whatever it takes: the block's end, a bare CR, a line longer than the block.
  std::string_view read_line();
  // The first CR or LF in [first, last), or `last`.
  const char* find_line_break(const char* first, const char* last);
  void move_window(std::size_t at);
  bool refill();
  void keep_part_of_line(const char* first, const char* last);
  void warn_keeper() {
    if (keeper_ != nullptr) keeper_->views_expiring();
  }

  std::unique_ptr<InputFile> file_;
  std::unique_ptr<char[]> block_;
  std::size_t begin_ = 0;  // unread bytes are block_[begin_, end_)
  std::size_t end_ = 0;
  // Bit i of entry k set when block_[64 * k + i] is a CR or an LF, for every 64 bytes of the
  // block up to and with the one end_ falls in (bytes past end_ may show), found right after the
  // refill in one pass while the bytes are fresh in the cache.
  std::unique_ptr<std::uint64_t[]> line_end_bits_;
  // Fills line_end_bits_ (and, when the paragraph scan asked for them, the scan masks) for the
  // data up to end_; returns whether a Ctrl-Z may stand there.
  bool find_line_ends();
  // Makes the scan masks of the block's data; after the data was cut at a Ctrl-Z (`cut`), the
  // masks' bits at and past end_ are cleared and the last byte's stop set.
  bool find_scan_masks();
  void seal_scan_masks();
  // The scan masks: LFs, stops and LF counts, as ScanView tells them.
  std::unique_ptr<std::uint64_t[]> lf_bits_;
  std::unique_ptr<std::uint64_t[]> stop_bits_;
  std::unique_ptr<std::uint32_t[]> lf_before_;
  std::unique_ptr<std::uint64_t[]> stop_windows_;
  bool scan_masks_made_ = false;    // for the current block
  bool scan_masks_wanted_ = false;  // make them with every block from now on
  VectorLevel level_;
  // The entry of line_end_bits_ for the 64 bytes from block_[window_at_], so that the short
  // lines of a catalogue share one look at their bits.
  static constexpr std::size_t kNoWindow = ~std::size_t{0} / 2;  // far from every offset
  std::size_t window_at_ = kNoWindow;
  std::uint64_t window_line_ends_ = 0;
  bool no_more_reads_ = false;      // end of file, Ctrl-Z, or a read error met
  bool read_failed_ = false;        // a read error was met, since the reader was made
  std::uint64_t block_offset_ = 0;  // where block_[0] lies in the file
  std::uint64_t read_offset_ = 0;   // where the file's next read begins
  // A line that crosses a block end is gathered here, at most kMaxKeptLineBytes of it.
  std::string spanning_line_;
  bool spanning_ = false;
  bool spanning_cut_ = false;  // a CR was met: the rest of the spanning line is dropped
  std::string line_;
  // While read_lines_ending_by() reads: a line still unended where the file's next read would
  // begin at or past this offset is given up (`line_given_up_`) instead of read on.
  std::uint64_t give_up_at_ = ~std::uint64_t{0};
  bool line_given_up_ = false;
  long long lines_seen_ = 0;
  unsigned long long refills_ = 0;
  ViewKeeper* keeper_ = nullptr;
};

inline std::string_view LineReader::next_view(bool skip_blank) {
  for (;;) {
    const std::string_view line = take_line();
    if (!skip_blank || !line.empty()) return line;
  }
}

inline std::string_view LineReader::take_line() {
  std::string_view line;
  read_lines([&line](std::string_view taken) {
    line = taken;
    return false;
  });
  return line;
}

template <class Take>
void LineReader::read_lines(Take&& take) {
  for (;;) {
    if (!spanning_) {
      // The state lives in locals while lines go to `take`, which may store anywhere.
      const char* const block = block_.get();
      const std::uint64_t* const line_end_bits = line_end_bits_.get();
      const std::size_t end = end_;
      std::size_t begin = begin_;
      std::size_t window_at = window_at_;
      std::uint64_t window = window_line_ends_;
      long long lines = 0;
      bool more = true;
      while (more) {
        // Windows start at multiples of 64 in the block, so each byte is looked at once.
        if (begin - window_at >= 64) {
          window_at = begin & ~std::size_t{63};
          window = line_end_bits[window_at / 64];
        }
        std::size_t looked_from = begin;
        std::uint64_t ahead = window >> (begin - window_at);
        while (ahead == 0 && window_at + 64 < end) {
          window_at += 64;
          window = line_end_bits[window_at / 64];
          looked_from = window_at;
          ahead = window;
        }
        if (ahead == 0) break;
        const std::size_t line_break = looked_from + static_cast<std::size_t>(__builtin_ctzll(ahead));
        const char* const at = block + line_break;
        // Both the CR or LF and the byte after it are data: a CR LF pair, or an LF alone.
        if (line_break + 1 >= end || (at[0] != '\n' && at[1] != '\n')) break;
        const char* first = block + begin;
        begin = line_break + (at[0] == '\n' ? 1 : 2);
        ++lines;
        const char* last = at;
        while (first != last && *first == ' ') ++first;
        while (last != first && last[-1] == ' ') --last;
        more = take(std::string_view(first, static_cast<std::size_t>(last - first)));
      }
      begin_ = begin;
      window_at_ = window_at;
      window_line_ends_ = window;
      lines_seen_ += lines;
      if (!more) return;
    }
    // A line that ends past the window's reach: the block's end, a bare CR, a long line.
    if (!take(read_line())) return;
  }
}

template <class Take>
bool LineReader::read_lines_ending_by(std::uint64_t end_offset, Take&& take) {
  give_up_at_ = end_offset;
  line_given_up_ = false;
  struct Restore {
    std::uint64_t& give_up_at;
    ~Restore() { give_up_at = ~std::uint64_t{0}; }
  } restore{give_up_at_};
  read_lines([this, &take](std::string_view line) { return !line_given_up_ && take(line); });
  return !line_given_up_;
}

}  // namespace qvl
