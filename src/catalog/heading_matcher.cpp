#include "catalog/heading_matcher.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "text/cp437.h"

namespace qvl {
namespace {

// The suffix array is built by induced sorting (SA-IS): linear time, and besides the array
// itself only a bit per symbol and the bucket counts, at each level of a recursion on at most
// half as many symbols, which is kept inside the array.

// The symbols of a level: names of the blocks of T or, deeper, of the level above's
// substrings, ending in a unique 0.
template <class Name>
struct NameSymbols {
  const Name* names;
  std::int32_t operator[](std::int32_t i) const { return static_cast<std::int32_t>(names[i]); }
};

// S (true) or L (false) for each position: whether its suffix is smaller than the next one.
class SuffixTypes {
 public:
  explicit SuffixTypes(std::int32_t count) : bits_(static_cast<std::size_t>(count) / 8 + 1, 0) {}
  bool small(std::int32_t i) const { return (bits_[index(i)] >> (i % 8) & 1) != 0; }
  void set_small(std::int32_t i) { bits_[index(i)] |= static_cast<std::uint8_t>(1u << (i % 8)); }
  // A leftmost S position: an S whose left neighbour is an L.
  bool leftmost_small(std::int32_t i) const { return i > 0 && small(i) && !small(i - 1); }

 private:
  static std::size_t index(std::int32_t i) { return static_cast<std::size_t>(i) / 8; }
  std::vector<std::uint8_t> bits_;
};

template <class Symbols>
void bucket_edges(const Symbols& s, std::int32_t count, std::int32_t top, std::vector<std::int32_t>& bucket,
                  bool ends) {
  bucket.assign(static_cast<std::size_t>(top) + 1, 0);
  for (std::int32_t i = 0; i < count; ++i) ++bucket[static_cast<std::size_t>(s[i])];
  std::int32_t sum = 0;
  for (std::int32_t& size : bucket) {
    sum += size;
    size = ends ? sum : sum - size;
  }
}

template <class Symbols>
void induce(const Symbols& s, const SuffixTypes& types, std::int32_t* sa, std::int32_t count,
            std::int32_t top, std::vector<std::int32_t>& bucket) {
  bucket_edges(s, count, top, bucket, false);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t j = sa[i] - 1;
    if (sa[i] > 0 && !types.small(j)) sa[bucket[static_cast<std::size_t>(s[j])]++] = j;
  }
  bucket_edges(s, count, top, bucket, true);
  for (std::int32_t i = count - 1; i >= 0; --i) {
    const std::int32_t j = sa[i] - 1;
    if (sa[i] > 0 && types.small(j)) sa[--bucket[static_cast<std::size_t>(s[j])]] = j;
  }
}

// Fills sa[0, count) with the suffix array of s[0, count), whose symbols are 0 to `top` and
// whose last symbol is a 0 found nowhere else. count >= 2.
template <class Symbols>
void sort_suffixes(const Symbols& s, std::int32_t* sa, std::int32_t count, std::int32_t top) {
  SuffixTypes types(count);
  types.set_small(count - 1);
  for (std::int32_t i = count - 3; i >= 0; --i) {
    if (s[i] < s[i + 1] || (s[i] == s[i + 1] && types.small(i + 1))) types.set_small(i);
  }
  // Sort the substrings that run from one leftmost S position to the next.
  std::vector<std::int32_t> bucket;
  bucket_edges(s, count, top, bucket, true);
  std::fill(sa, sa + count, -1);
  for (std::int32_t i = 1; i < count; ++i) {
    if (types.leftmost_small(i)) sa[--bucket[static_cast<std::size_t>(s[i])]] = i;
  }
  induce(s, types, sa, count, top, bucket);

  // Name them in that order, equal substrings alike; the names, in text order, form the
  // shorter string of the next level, at the end of sa.
  std::int32_t reduced = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (types.leftmost_small(sa[i])) sa[reduced++] = sa[i];
  }
  std::fill(sa + reduced, sa + count, -1);
  std::int32_t names = 0;
  std::int32_t previous = -1;
  for (std::int32_t i = 0; i < reduced; ++i) {
    const std::int32_t at = sa[i];
    bool differs = false;
    for (std::int32_t d = 0; d < count; ++d) {
      if (previous == -1 || s[at + d] != s[previous + d] ||
          types.small(at + d) != types.small(previous + d)) {
        differs = true;
        break;
      }
      if (d > 0 && (types.leftmost_small(at + d) || types.leftmost_small(previous + d))) break;
    }
    if (differs) {
      ++names;
      previous = at;
    }
    sa[reduced + at / 2] = names - 1;
  }
  for (std::int32_t i = count - 1, j = count - 1; i >= reduced; --i) {
    if (sa[i] >= 0) sa[j--] = sa[i];
  }

  // Sort the shorter string's suffixes: by recursion, or at once when every name is unique.
  std::int32_t* const sa1 = sa;
  std::int32_t* const s1 = sa + count - reduced;
  if (names < reduced) {
    // The bucket edges are counted again afterwards: the deeper level need not pay for them.
    bucket.clear();
    bucket.shrink_to_fit();
    sort_suffixes(NameSymbols<std::int32_t>{s1}, sa1, reduced, names - 1);
  } else {
    for (std::int32_t i = 0; i < reduced; ++i) sa1[s1[i]] = i;
  }

  // Their order places the leftmost S suffixes; the rest follow from them.
  bucket_edges(s, count, top, bucket, true);
  for (std::int32_t i = 1, j = 0; i < count; ++i) {
    if (types.leftmost_small(i)) s1[j++] = i;
  }
  for (std::int32_t i = 0; i < reduced; ++i) sa1[i] = s1[sa1[i]];
  std::fill(sa + reduced, sa + count, -1);
  for (std::int32_t i = reduced - 1; i >= 0; --i) {
    const std::int32_t j = sa[i];
    sa[i] = -1;
    sa[--bucket[static_cast<std::size_t>(s[j])]] = j;
  }
  induce(s, types, sa, count, top, bucket);
}

// The folded bytes kStep at a time from `at`, the first in the highest byte, bytes past T's end
// as 0. Comparing these words in order compares the suffixes they start correctly: where a
// suffix's last word is padded, a longer suffix with zeros there differs further on, and the
// shorter one, ending first, is below it in both orders.
std::uint32_t block_at(std::string_view text, std::size_t at, const ByteFold& fold) {
  std::uint32_t block = 0;
  for (std::size_t i = at; i < at + SubstringIndex::kStep; ++i) {
    block = (block << 8) | (i < text.size() ? fold[static_cast<unsigned char>(text[i])] : 0u);
  }
  return block;
}

// Names T's blocks by their rank among the `distinct` ones, sorted, from 1; the end is 0.
template <class Name>
std::vector<Name> block_names(std::string_view text, const ByteFold& fold, std::size_t blocks,
                              const std::uint32_t* distinct, const std::uint32_t* distinct_end) {
  std::vector<Name> names(blocks + 1, 0);
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::uint32_t block = block_at(text, b * SubstringIndex::kStep, fold);
    names[b] = static_cast<Name>(std::lower_bound(distinct, distinct_end, block) - distinct + 1);
  }
  return names;
}

// The starts 0, kStep, 2 kStep ... of T's suffixes in byte order of the folded suffixes: the
// suffixes of T read as a string of its kStep-byte blocks, each block named by its rank among
// T's distinct blocks. The distinct blocks are found in the array that ends as the answer; the
// names take two bytes a block when there are few enough distinct blocks (as in any list of
// words), four otherwise.
std::vector<std::int32_t> sampled_suffix_order(std::string_view text, const ByteFold& fold) {
  const std::size_t blocks = (text.size() + SubstringIndex::kStep - 1) / SubstringIndex::kStep;
  const auto count = static_cast<std::int32_t>(blocks + 1);  // and the end, named 0
  std::vector<std::int32_t> order(blocks + 1, 0);
  // A signed and an unsigned int may alias: the array holds block values for a while.
  auto* const distinct = reinterpret_cast<std::uint32_t*>(order.data());
  for (std::size_t b = 0; b < blocks; ++b) {
    distinct[b] = block_at(text, b * SubstringIndex::kStep, fold);
  }
  std::sort(distinct, distinct + blocks);
  std::uint32_t* const distinct_end = std::unique(distinct, distinct + blocks);
  const auto top = static_cast<std::int32_t>(distinct_end - distinct);
  if (top <= UINT16_MAX) {
    const auto names = block_names<std::uint16_t>(text, fold, blocks, distinct, distinct_end);
    sort_suffixes(NameSymbols<std::uint16_t>{names.data()}, order.data(), count, top);
  } else {
    const auto names = block_names<std::int32_t>(text, fold, blocks, distinct, distinct_end);
    sort_suffixes(NameSymbols<std::int32_t>{names.data()}, order.data(), count, top);
  }
  // The end comes first; the rest become byte positions.
  for (std::size_t i = 1; i < order.size(); ++i) {
    order[i - 1] = order[i] * static_cast<std::int32_t>(SubstringIndex::kStep);
  }
  order.pop_back();
  return order;
}

void set_bit(std::vector<std::uint64_t>& bits, std::size_t bit) {
  bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

bool bit_set(const std::vector<std::uint64_t>& bits, std::size_t bit) {
  return (bits[bit / 64] >> (bit % 64) & 1) != 0;
}

ByteFold identity_fold() {
  ByteFold fold{};
  for (std::size_t b = 0; b < fold.size(); ++b) fold[b] = static_cast<unsigned char>(b);
  return fold;
}

// The code page 437 upper-case rule as a table the compiler can inline.
ByteFold upper_fold() {
  ByteFold fold{};
  for (std::size_t b = 0; b < fold.size(); ++b) {
    fold[b] = static_cast<unsigned char>(text::upper_char(static_cast<char>(b)));
  }
  return fold;
}

const ByteFold kUpper = upper_fold();

std::uint32_t quad_at(const char* bytes, const ByteFold& fold) {
  std::uint32_t quad = 0;
  for (int i = 0; i < 4; ++i) {
    quad = (quad << 8) | fold[static_cast<unsigned char>(bytes[i])];
  }
  return quad;
}

unsigned quad_bit(std::uint32_t quad, unsigned bits) {
  return static_cast<unsigned>((quad * 0x9E3779B1u) >> 16) & (bits - 1);
}

}  // namespace

void SubstringIndex::build(std::string_view text, const ByteFold* fold) {
  fold_ = fold ? *fold : identity_fold();
  text_ = text;
  quads_.assign(kQuadBits / 64, 0);
  singles_.assign(256 / 64, 0);
  pairs_.assign((1u << 16) / 64, 0);
  triples_.clear();
  triples_.shrink_to_fit();
  if (text_.size() > kTriplesFrom) triples_.assign((1u << 24) / 64, 0);
  std::uint32_t last = 0;  // the folded bytes up to i, the latest lowest
  for (std::size_t i = 0; i < text_.size(); ++i) {
    last = (last << 8) | folded(i);
    set_bit(singles_, last & 0xFFu);
    if (i >= 1) set_bit(pairs_, last & 0xFFFFu);
    if (i >= 2 && !triples_.empty()) set_bit(triples_, last & 0xFFFFFFu);
    if (i >= 3) set_bit(quads_, quad_bit(last, kQuadBits));
  }
  order_.clear();
  order_.shrink_to_fit();
  // Beyond what 32-bit positions reach, a plain search of T answers instead.
  if (!text_.empty() && text_.size() < static_cast<std::size_t>(INT32_MAX)) {
    order_ = sampled_suffix_order(text_, fold_);
  }
}

std::size_t SubstringIndex::bytes_held() const {
  std::size_t bits = 0;
  for (const auto* held : {&quads_, &singles_, &pairs_, &triples_}) bits += held->capacity();
  return order_.capacity() * sizeof(std::int32_t) + bits * sizeof(std::uint64_t) + sizeof(*this);
}

int SubstringIndex::compare_prefix(std::size_t start, std::string_view piece) const {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (start + i == text_.size()) return -1;
    const unsigned char have = folded(start + i);
    const auto want = static_cast<unsigned char>(piece[i]);
    if (have != want) return have < want ? -1 : 1;
  }
  return 0;
}

// An occurrence of a needle of kStep or more bytes covers a sorted start, 0 to kStep - 1 bytes
// into it: for each such distance, the sorted suffixes that begin with the rest of the needle
// are found by binary search, and the bytes before them are compared with the needle's head.
bool SubstringIndex::sampled_suffix_holds(std::string_view needle) const {
  for (std::size_t into = 0; into < kStep && into < needle.size(); ++into) {
    const std::string_view rest = needle.substr(into);
    const auto first = std::partition_point(order_.begin(), order_.end(), [&](std::int32_t s) {
      return compare_prefix(static_cast<std::size_t>(s), rest) < 0;
    });
    const auto last = std::partition_point(first, order_.end(), [&](std::int32_t s) {
      return compare_prefix(static_cast<std::size_t>(s), rest) == 0;
    });
    for (auto at = first; at != last; ++at) {
      const auto start = static_cast<std::size_t>(*at);
      if (start < into) continue;
      std::size_t same = 0;
      while (same < into && folded(start - into + same) == static_cast<unsigned char>(needle[same])) {
        ++same;
      }
      if (same == into) return true;
    }
  }
  return false;
}

// A folded needle of one to three bytes.
bool SubstringIndex::short_piece_occurs(std::string_view needle) const {
  std::uint32_t bytes = 0;
  for (const char c : needle) bytes = (bytes << 8) | static_cast<unsigned char>(c);
  if (needle.size() == 1) return bit_set(singles_, bytes);
  if (needle.size() == 2) return bit_set(pairs_, bytes);
  return triples_.empty() ? plain_search(needle) : bit_set(triples_, bytes);
}

bool SubstringIndex::plain_search(std::string_view needle) const {
  const auto same = [this](char have, char want) {
    return fold_[static_cast<unsigned char>(have)] == static_cast<unsigned char>(want);
  };
  return std::search(text_.begin(), text_.end(), needle.begin(), needle.end(), same) != text_.end();
}

bool SubstringIndex::contains(std::string_view needle) const {
  if (needle.empty()) return true;
  if (needle.size() > text_.size()) return false;
  // Every four bytes of a text inside T occur in T: its first, middle and last four are tried.
  if (needle.size() >= 4) {
    for (const std::size_t at : {std::size_t{0}, (needle.size() - 4) / 2, needle.size() - 4}) {
      const unsigned bit = quad_bit(quad_at(needle.data() + at, fold_), kQuadBits);
      if (!bit_set(quads_, bit)) return false;
    }
  }
  std::string folded_needle(needle);
  for (char& c : folded_needle) c = static_cast<char>(fold_[static_cast<unsigned char>(c)]);
  if (needle.size() < kStep) return short_piece_occurs(folded_needle);
  if (order_.empty()) return plain_search(folded_needle);
  return sampled_suffix_holds(folded_needle);
}

void HeadingMatcher::rebuild(const Config& config) {
  revision_ = config.lists_revision;
  source_ = &config;
  heading_count_ = config.headings.size();
  subtitle_text_size_ = config.subtitle_text.size();
  subtitle_text_data_ = config.subtitle_text.data();

  // Items 1 to 5 take part even when the list is shorter; the first item of a text wins.
  first_item_by_upper_text_.clear();
  topic_item_shapes_.fill(0);
  longest_topic_item_ = 0;
  const std::size_t compared = std::max<std::size_t>(kTopicHeadingItems, config.headings.size());
  for (std::size_t i = 0; i < compared; ++i) {
    const std::string_view item =
        i < config.headings.size() ? std::string_view(config.headings[i]) : std::string_view();
    first_item_by_upper_text_.emplace(text::to_upper(item), static_cast<int>(i + 1));
    longest_topic_item_ = std::max(longest_topic_item_, item.size());
    const std::size_t shape = shape_of(item);
    topic_item_shapes_[shape / 64] |= std::uint64_t{1} << (shape % 64);
  }
  for (int i = 0; i < kCassetteHeadingItems; ++i) {
    upper_cassette_headings_[i] = static_cast<std::size_t>(i) < config.headings.size()
                                      ? text::to_upper(config.headings[i])
                                      : std::string();
  }
  subtitle_index_.build(config.subtitle_text, &kUpper);
}

std::string_view HeadingMatcher::upper(std::string_view line) const {
  upper_buffer_.resize(line.size());
  std::transform(line.begin(), line.end(), upper_buffer_.begin(),
                 [](char c) { return static_cast<char>(kUpper[static_cast<unsigned char>(c)]); });
  return upper_buffer_;
}

bool HeadingMatcher::equal_to_upper(std::string_view line, std::string_view upper_text) const {
  if (line.size() != upper_text.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (static_cast<char>(kUpper[static_cast<unsigned char>(line[i])]) != upper_text[i]) {
      return false;
    }
  }
  return true;
}

int HeadingMatcher::topic_item(std::string_view line) const {
  if (!may_be_topic_item(line)) return 0;
  const auto found = first_item_by_upper_text_.find(upper(line));
  return found == first_item_by_upper_text_.end() ? 0 : found->second;
}

bool HeadingMatcher::is_cassette_heading(std::string_view line) const {
  for (const std::string& heading : upper_cassette_headings_) {
    if (equal_to_upper(line, heading)) return true;
  }
  return false;
}

bool HeadingMatcher::in_subtitle_text(std::string_view line) const {
  if (line.size() > subtitle_text_size_) return false;
  return subtitle_index_.contains(line);
}

}  // namespace qvl
