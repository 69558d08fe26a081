#include "catalog/paragraph_scan.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qvl {
namespace {

// The masks of the reader's block, and the questions the scan asks of them.
class BlockMasks {
 public:
  explicit BlockMasks(const LineReader::ScanView& view) : view_(view) {}

  const char* bytes() const { return view_.bytes; }
  std::size_t end() const { return view_.end; }

  // The first set bit of `mask` at or after `from`, before the end; nothing when there is none.
  [[gnu::always_inline]] std::optional<std::size_t> first_at_or_after(const std::uint64_t* mask,
                                                                      std::size_t from) const {
    std::size_t window = from / 64;
    std::uint64_t bits = mask[window] & (~std::uint64_t{0} << (from % 64));
    const std::size_t last_window = view_.end / 64;
    while (bits == 0) {
      if (++window > last_window) return std::nullopt;
      bits = mask[window];
    }
    return window * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
  }
  // The last LF before `before`, at or after `from` (which an LF follows, so there is one).
  [[gnu::always_inline]] std::size_t last_lf_before(std::size_t before) const {
    std::size_t window = before / 64;
    std::uint64_t bits = view_.lf[window] & ((std::uint64_t{1} << (before % 64)) - 1);
    while (bits == 0) bits = view_.lf[--window];
    return window * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(bits));
  }
  // The first stop at or after `from`: the windows without one are passed over by their summary.
  [[gnu::always_inline]] std::optional<std::size_t> first_stop(std::size_t from) const {
    std::size_t window = from / 64;
    std::uint64_t bits = view_.stops[window] & (~std::uint64_t{0} << (from % 64));
    if (bits == 0) {
      const std::size_t last_window = view_.end / 64;
      std::size_t next = window + 1;
      for (;;) {
        if (next > last_window) return std::nullopt;
        const std::uint64_t summary = view_.stop_windows[next / 64] & (~std::uint64_t{0} << (next % 64));
        if (summary != 0) {
          window = (next & ~std::size_t{63}) + static_cast<std::size_t>(__builtin_ctzll(summary));
          break;
        }
        next = (next | 63) + 1;
      }
      if (window > last_window) return std::nullopt;
      bits = view_.stops[window];
    }
    return window * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
  }
  std::size_t first_lf(std::size_t from) const { return *first_at_or_after(view_.lf, from); }
  // Whether byte `at` (before the end) is an LF, a CR or LF, or a stop.
  bool lf_at(std::size_t at) const { return bit(view_.lf, at); }
  bool line_end_at(std::size_t at) const { return bit(view_.line_ends, at); }
  bool stop_at(std::size_t at) const { return bit(view_.stops, at); }
  // LFs in bytes [0, at).
  [[gnu::always_inline]] std::size_t lfs_before(std::size_t at) const {
    const std::uint64_t below = (std::uint64_t{1} << (at % 64)) - 1;
    return view_.lf_before[at / 64] +
           static_cast<std::size_t>(__builtin_popcountll(view_.lf[at / 64] & below));
  }

 private:
  static bool bit(const std::uint64_t* mask, std::size_t at) { return (mask[at / 64] >> (at % 64) & 1) != 0; }

  const LineReader::ScanView& view_;
};

// Where a paragraph lies in the block, as the scan found it.
struct PlainParagraph {
  std::size_t first = 0;    // its first byte (after the blank lines before it)
  std::size_t last_lf = 0;  // the LF that ends its last line
  std::size_t next = 0;     // the first byte after the blank line that ends it
  std::size_t lines = 0;
  bool plain_next = false;      // `next` begins a plain line, as the masks tell
  std::string_view first_line;  // trimmed, as the reader hands lines out
  std::string_view last_line;
};

// A line of the paragraph from `start` to its LF, as the reader trims it: the CR before the LF
// and trailing spaces go (no line the scan takes begins with a space).
[[gnu::always_inline]] inline std::string_view trimmed_line(const char* bytes, std::size_t start,
                                                            std::size_t lf) {
  std::size_t last = lf;
  if (last != start && bytes[last - 1] == '\r') --last;
  while (last != start && bytes[last - 1] == ' ') --last;
  return {bytes + start, last - start};
}

// The paragraph whose reading begins at `at` (a line start), when the line by line reading would
// see nothing there but plain lines and its closing blank line, all of them in the block.
// The first byte of the paragraph whose reading begins at `at`, after the blank lines before it;
// nothing when a line of spaces or a "#" mark stands there, or the block ends first (the reader's
// to see). `plain_start`: the masks already tell that `at` begins a plain line.
[[gnu::always_inline]] inline std::optional<std::size_t> paragraph_start(const BlockMasks& masks,
                                                                         std::size_t at, bool plain_start) {
  if (plain_start) return at;
  const char* const bytes = masks.bytes();
  const std::size_t end = masks.end();
  for (;;) {
    if (at >= end) return std::nullopt;
    const char byte = bytes[at];
    if (byte == '\n') {
      ++at;
    } else if (byte == '\r') {
      if (at + 1 >= end || bytes[at + 1] != '\n') return std::nullopt;
      at += 2;
    } else if (byte == ' ' || byte == '#') {
      return std::nullopt;
    } else {
      return at;
    }
  }
}

// The paragraph whose reading begins at `at` (a line start), when the line by line reading would
// see nothing there but plain lines and its closing blank line, all of them in the block. Where a
// paragraph ends is told by the masks alone, so that finding the next one need not wait for its
// bytes.
// Fills `paragraph` (which the caller keeps, so that nothing is copied) and returns true when
// there is one.
[[gnu::always_inline]] inline bool plain_paragraph_at(const BlockMasks& masks, std::size_t at,
                                                      bool plain_start, PlainParagraph& paragraph) {
  const char* const bytes = masks.bytes();
  const std::size_t end = masks.end();
  const std::optional<std::size_t> first = paragraph_start(masks, at, plain_start);
  if (!first) return false;
  at = *first;
  paragraph.first = at;
  // Its first stop must be the LF of its last line, with a whole blank line after it: an LF, or
  // a CR and an LF.
  const std::optional<std::size_t> stop = masks.first_stop(at);
  if (!stop || *stop + 1 >= end || !masks.lf_at(*stop)) return false;
  const std::size_t lf = *stop;
  if (masks.lf_at(lf + 1)) {
    paragraph.next = lf + 2;
  } else if (masks.line_end_at(lf + 1) && lf + 2 < end && masks.lf_at(lf + 2)) {
    paragraph.next = lf + 3;
  } else {
    return false;
  }
  // The byte after the blank line is above '#' (no blank line, space or mark) when no stop
  // stands at the blank line's LF.
  paragraph.plain_next = !masks.stop_at(paragraph.next - 1);
  paragraph.last_lf = lf;
  paragraph.lines = masks.lfs_before(lf + 1) - masks.lfs_before(at);
  if (paragraph.lines > static_cast<std::size_t>(kMaxEntryLines)) return false;
  paragraph.first_line = trimmed_line(bytes, at, masks.first_lf(at));
  paragraph.last_line =
      paragraph.lines == 1 ? paragraph.first_line : trimmed_line(bytes, masks.last_lf_before(lf) + 1, lf);
  return true;
}

// Lines 1 to 3 of the paragraph into `slot`, with its line count, for is_entry (which looks at
// no other line).
[[gnu::always_inline]] inline void take_opening_lines(const BlockMasks& masks,
                                                      const PlainParagraph& paragraph, ParagraphLines& slot) {
  slot.start();
  slot.line_count = static_cast<int>(paragraph.lines);
  std::size_t start = paragraph.first;
  for (int i = 1; i <= 3 && i <= slot.line_count; ++i) {
    const std::size_t lf = masks.first_lf(start);
    slot.lines[static_cast<std::size_t>(i)] = trimmed_line(masks.bytes(), start, lf);
    start = lf + 1;
  }
}

// Whether the four-byte record marker stands at one of the last 16 places of `line` where it
// fits: where a number line has it, before the number. False says nothing of the rest.
[[gnu::always_inline]] inline bool marker_near_end(std::string_view line, std::string_view marker) {
#if defined(__SSE2__)
  if (marker.size() != 4 || line.size() < marker.size() + 15) return false;
  const char* const at = line.data() + line.size() - marker.size() - 15;
  const __m128i first =
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi8(marker[0]));
  const __m128i second =
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), _mm_set1_epi8(marker[1]));
  const __m128i third =
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2)), _mm_set1_epi8(marker[2]));
  const __m128i fourth =
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 3)), _mm_set1_epi8(marker[3]));
  return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(first, second), _mm_and_si128(third, fourth))) != 0;
#else
  static_cast<void>(line);
  static_cast<void>(marker);
  return false;
#endif
}

[[gnu::always_inline]] inline bool is_plain_entry(const BlockMasks& masks, const PlainParagraph& paragraph,
                                                  CatalogState& catalog) {
  // Usually the record marker stands in the first line, and then it is an entry.
  if (catalog.entry_rules == EntryRules::RecordMarker &&
      (marker_near_end(paragraph.first_line, catalog.record_marker) ||
       line_holds_marker(paragraph.first_line, catalog.record_marker))) {
    return true;
  }
  ParagraphLines& slot = catalog.hold.being_read();
  take_opening_lines(masks, paragraph, slot);
  const bool entry = is_entry(slot, catalog, catalog.hold.joined);
  slot.start();  // its views were of this paragraph's opening lines only
  return entry;
}

// The read's place in the block as the scan moves it, handed to the reader (with the lines passed)
// whenever anything else is to look at the reader.
class ScanPlace {
 public:
  ScanPlace(LineReader& reader, const BlockMasks& masks, std::size_t at)
      : reader_(reader), masks_(masks), at_(at), lfs_before_(masks.lfs_before(at)) {}
  std::size_t at() const { return at_; }
  void move_to(std::size_t at) { at_ = at; }
  void hand_to_reader() {
    const std::size_t lfs = masks_.lfs_before(at_);
    reader_.pass_to(at_, static_cast<long long>(lfs - lfs_before_));
    lfs_before_ = lfs;
  }

 private:
  LineReader& reader_;
  const BlockMasks& masks_;
  std::size_t at_;
  std::size_t lfs_before_;  // of the place last handed to the reader
};

// The scan of the current block. Inlined into one function per level, so that the bit counts and
// searches of the masks are single instructions where the processor has them.
[[gnu::always_inline]] inline ScanEnd scan_block(CatalogState& catalog, const Config& config,
                                                 CandidateCursor& candidates, const ScanLimits& limits,
                                                 const LineReader::ScanView& view) {
  LineReader& reader = *catalog.reader;
  const BlockMasks masks(view);
  ScanPlace place(reader, masks, view.begin);
  const long long last_entry = catalog.entry_number + limits.entries;
  bool plain_start = false;  // the masks tell that the next paragraph begins at once, plainly
  PlainParagraph scanned;
  const PlainParagraph* const paragraph = &scanned;
  for (long passed = 0; passed < limits.paragraphs; ++passed) {
    // Between two paragraphs, as the line by line reading records them.
    if (catalog.checkpoints.due(view.offset + place.at())) {
      place.hand_to_reader();
      record_checkpoint(catalog, config, view.offset + place.at());
    }
    if (!plain_paragraph_at(masks, place.at(), plain_start, scanned)) {
      place.hand_to_reader();
      return ScanEnd::Undecided;
    }
    const bool may_be_heading =
        may_be_heading_or_category(catalog, paragraph->first_line) ||
        (paragraph->lines > 1 && may_be_heading_or_category(catalog, paragraph->last_line));
    if (paragraph->lines == 1 && !may_be_heading) {
      place.move_to(paragraph->next);
      plain_start = paragraph->plain_next;
      continue;
    }
    const char* const raw_begin = view.bytes + paragraph->first;
    const char* const raw_end = paragraph->last_line.data() + paragraph->last_line.size();
    if (may_be_heading || candidates.any_in(raw_begin, raw_end, reader)) {
      // Its lines are what the reader would hand out: from here on it is read as they are.
      ParagraphLines& lines = catalog.hold.being_read();
      lines.hold_unsplit(raw_begin, view.bytes + paragraph->last_lf, static_cast<int>(paragraph->lines),
                         raw_end);
      lines.split_lines();
      place.move_to(paragraph->next);
      plain_start = paragraph->plain_next;
      place.hand_to_reader();
      switch (skim_held_paragraph(catalog, config, candidates)) {
        case SkimmedParagraph::NoEntry:
          continue;
        case SkimmedParagraph::EntryPassedOver:
          if (catalog.entry_number == last_entry) return ScanEnd::EntryPassedOver;
          continue;
        case SkimmedParagraph::EntryExtracted:
          return ScanEnd::EntryExtracted;
      }
    }
    place.move_to(paragraph->next);
    plain_start = paragraph->plain_next;
    if (!is_plain_entry(masks, *paragraph, catalog)) continue;
    ParagraphHold& hold = catalog.hold;
    hold.being_read().hold_unsplit(raw_begin, view.bytes + paragraph->last_lf,
                                   static_cast<int>(paragraph->lines), raw_end);
    ++catalog.entry_number;
    catalog.entry_parsed = 1;
    hold.pass_over_being_read();
    if (catalog.entry_number == last_entry) {
      place.hand_to_reader();
      return ScanEnd::EntryPassedOver;
    }
  }
  place.hand_to_reader();
  return ScanEnd::Enough;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QVL_BIT_INSTRUCTIONS 1
__attribute__((target("popcnt,bmi,lzcnt"))) ScanEnd scan_block_with_bit_instructions(
    CatalogState& catalog, const Config& config, CandidateCursor& candidates, const ScanLimits& limits,
    const LineReader::ScanView& view) {
  return scan_block(catalog, config, candidates, limits, view);
}
#endif

}  // namespace

ScanEnd scan_paragraphs(CatalogState& catalog, const Config& config, CandidateCursor& candidates,
                        const ScanLimits& limits) {
  LineReader& reader = *catalog.reader;
  const std::optional<LineReader::ScanView> view = reader.scan_view();
  if (!view) return ScanEnd::Undecided;
  // The entry passed over lives in the block: the hold keeps it when the block goes.
  reader.set_view_keeper(&catalog.hold);
  catalog.matcher.refresh(config);
#if defined(QVL_BIT_INSTRUCTIONS)
  if (reader.vector_level() == VectorLevel::Avx2) {
    return scan_block_with_bit_instructions(catalog, config, candidates, limits, *view);
  }
#endif
  return scan_block(catalog, config, candidates, limits, *view);
}

}  // namespace qvl
