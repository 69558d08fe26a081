// Upper-cased lookups of the heading list and subtitle text, rebuilt when the lists change, so
// that recognising a heading or category line costs the same with 2 list items as with 200.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/config.h"
#include "text/cp437.h"

namespace qvl {

// Byte-to-byte mapping applied to both sides of a comparison (identity unless told otherwise).
using ByteFold = std::array<unsigned char, 256>;

// Answers "does this text occur anywhere inside T?" by four binary searches (time proportional
// to the text's length times log |T|), then a look at the bytes before each sorted suffix that
// begins with the text's tail, which is few unless T repeats that tail very often. It reads T where the
// caller keeps it (T must stay unchanged and in place until the next build) and holds one 32-bit start for
// every fourth suffix of T, sorted: about one byte per byte of T, plus a few kilobytes (about 2 MB more when
// T is longer than 64 KB, for exact answers about texts of up to three bytes). Building needs half a byte per
// byte of T more (one byte when T holds more than 65535 distinct four-byte blocks). With a fold, both T and
// the text looked for are mapped byte by byte (for instance to upper case) as they are compared.
class SubstringIndex {
 public:
  void build(std::string_view text, const ByteFold* fold = nullptr);
  bool contains(std::string_view needle) const;
  // Bytes of memory the index holds (T itself is the caller's).
  std::size_t bytes_held() const;

  // Only suffixes starting at multiples of this are sorted.
  static constexpr std::size_t kStep = 4;

 private:
  unsigned char folded(std::size_t at) const { return fold_[static_cast<unsigned char>(text_[at])]; }
  // <0, 0 or >0 as T's suffix at `start`, cut to the length of `piece`, is below, equal to or
  // above `piece` (bytes compared as unsigned; a suffix that ends first is below).
  int compare_prefix(std::size_t start, std::string_view piece) const;
  bool sampled_suffix_holds(std::string_view needle) const;
  bool short_piece_occurs(std::string_view needle) const;
  bool plain_search(std::string_view needle) const;

  std::string_view text_;  // T, unfolded
  ByteFold fold_{};
  // The starts 0, kStep, 2 kStep ... of T's suffixes in byte order of the folded suffixes;
  // empty when T is too long for 32-bit positions.
  std::vector<std::int32_t> order_;
  // A bit for the hash of every four bytes that occur in T: most texts that do not occur are
  // turned away by their first four bytes without a search.
  static constexpr unsigned kQuadBits = 1u << 16;
  std::vector<std::uint64_t> quads_;
  // A bit for every folded byte, pair and (for a long T) triple of bytes in T: a text of up to
  // three bytes can lie between two sorted starts, where no search in order_ finds it.
  static constexpr std::size_t kTriplesFrom = 64 * 1024;
  std::vector<std::uint64_t> singles_, pairs_, triples_;
};

class HeadingMatcher {
 public:
  // Topic catalogues always compare heading items 1 to 5, missing ones as empty texts.
  static constexpr int kTopicHeadingItems = 5;
  // Cassette catalogues use heading items 1 and 2 only.
  static constexpr int kCassetteHeadingItems = 2;

  // Rebuilds the lookups when the lists changed (config.lists_revision, or another Config, or
  // its subtitle text moved or grew); otherwise costs a few comparisons. Between a change to
  // config.subtitle_text and the next refresh, in_subtitle_text must not be asked.
  void refresh(const Config& config) {
    if (revision_ != config.lists_revision || source_ != &config ||
        heading_count_ != config.headings.size() || subtitle_text_size_ != config.subtitle_text.size() ||
        subtitle_text_data_ != config.subtitle_text.data()) {
      rebuild(config);
    }
  }
  std::uint64_t revision() const { return revision_; }

  // Number (from 1) of the first heading list item equal to `line` ignoring case, items 1 to 5
  // counted even when missing (as empty texts); 0 when none is.
  int topic_item(std::string_view line) const;
  // False when `line` is surely no topic item (by its length, first and last byte); true when
  // it may be one, which topic_item then tells.
  bool may_be_topic_item(std::string_view line) const {
    if (line.size() > longest_topic_item_) return false;
    const std::size_t shape = shape_of(line);
    return (topic_item_shapes_[shape / 64] & (std::uint64_t{1} << (shape % 64))) != 0;
  }
  // Whether `line` equals heading item 1 or 2 ignoring case.
  bool is_cassette_heading(std::string_view line) const;
  // Whether `line` occurs anywhere inside the subtitle text, ignoring case.
  bool in_subtitle_text(std::string_view line) const;
  // Bytes held by the subtitle text's index.
  std::size_t subtitle_index_bytes() const { return subtitle_index_.bytes_held(); }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  void rebuild(const Config& config);
  bool equal_to_upper(std::string_view line, std::string_view upper_text) const;
  std::string_view upper(std::string_view line) const;

  std::uint64_t revision_ = ~std::uint64_t{0};
  const Config* source_ = nullptr;
  std::size_t heading_count_ = 0;
  std::size_t subtitle_text_size_ = 0;
  const char* subtitle_text_data_ = nullptr;  // the index reads the subtitle text in place

  std::unordered_map<std::string, int, TextHash, std::equal_to<>> first_item_by_upper_text_;
  std::size_t longest_topic_item_ = 0;  // a longer line cannot be a topic item
  // A bit for the length and the upper-cased first and last byte of every topic item: most lines
  // that are not an item are turned away by it before they are upper-cased and hashed.
  static constexpr std::size_t kShapeBits = 1u << 14;
  std::size_t shape_of(std::string_view text) const {
    if (text.empty()) return 0;
    const auto first = static_cast<unsigned char>((*upper_case_)[static_cast<unsigned char>(text.front())]);
    const auto last = static_cast<unsigned char>((*upper_case_)[static_cast<unsigned char>(text.back())]);
    return (text.size() * 0x9E37u + first * 0x2D1u + last * 0x61u) % kShapeBits;
  }
  // A pointer, not a reference, so that a catalogue's state can be assigned afresh (the shelf).
  const std::array<char, 256>* upper_case_ = &text::upper_table();
  std::array<std::uint64_t, kShapeBits / 64> topic_item_shapes_{};
  std::string upper_cassette_headings_[kCassetteHeadingItems];
  SubstringIndex subtitle_index_;
  mutable std::string upper_buffer_;
};

}  // namespace qvl
