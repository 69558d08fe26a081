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

// The symbols of level 0: each byte of T plus 1, then 0 as the end that sorts first.
struct ByteSymbols {
  const unsigned char* bytes;
  std::int32_t count;  // T's length + 1
  std::int32_t operator[](std::int32_t i) const { return i + 1 == count ? 0 : bytes[i] + 1; }
};

// The symbols of a deeper level: names of level above's substrings, ending in a unique 0.
struct NameSymbols {
  const std::int32_t* names;
  std::int32_t operator[](std::int32_t i) const { return names[i]; }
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
void bucket_edges(const Symbols& s, std::int32_t count, std::int32_t top,
                  std::vector<std::int32_t>& bucket, bool ends) {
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
    sort_suffixes(NameSymbols{s1}, sa1, reduced, names - 1);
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

// T's suffixes in byte order, T's length + 1 of them: the first is the empty one at T's end.
std::vector<std::int32_t> suffix_order(std::string_view text) {
  const auto count = static_cast<std::int32_t>(text.size() + 1);
  std::vector<std::int32_t> sa(static_cast<std::size_t>(count), 0);
  if (count > 1) {
    sort_suffixes(ByteSymbols{reinterpret_cast<const unsigned char*>(text.data()), count},
                  sa.data(), count, 256);
  }
  return sa;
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
  text_.assign(text);
  text_.shrink_to_fit();
  for (char& c : text_) c = static_cast<char>(fold_[static_cast<unsigned char>(c)]);
  quads_.assign(kQuadBits / 64, 0);
  for (std::size_t i = 0; i + 4 <= text_.size(); ++i) {
    const unsigned bit = quad_bit(quad_at(text_.data() + i, fold_), kQuadBits);
    quads_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  order_.clear();
  order_.shrink_to_fit();
  // Beyond what 32-bit positions reach, a plain search of T answers instead.
  if (text_.size() < static_cast<std::size_t>(INT32_MAX)) order_ = suffix_order(text_);
}

std::size_t SubstringIndex::bytes_held() const {
  return text_.capacity() + order_.capacity() * sizeof(std::int32_t) +
         quads_.capacity() * sizeof(std::uint64_t) + sizeof(*this);
}

bool SubstringIndex::contains(std::string_view needle) const {
  // Every four bytes of a text inside T occur in T: its first, middle and last four are tried.
  if (needle.size() >= 4) {
    for (const std::size_t at : {std::size_t{0}, (needle.size() - 4) / 2, needle.size() - 4}) {
      const unsigned bit = quad_bit(quad_at(needle.data() + at, fold_), kQuadBits);
      if ((quads_[bit / 64] >> (bit % 64) & 1) == 0) return false;
    }
  }
  if (needle.empty()) return true;
  if (needle.size() > text_.size()) return false;
  std::string folded(needle);
  for (char& c : folded) c = static_cast<char>(fold_[static_cast<unsigned char>(c)]);
  if (order_.empty()) return text_.find(folded) != std::string::npos;

  // The first suffix not below the needle starts with it, if any suffix does.
  const std::string_view text = text_;
  const auto below = [&](std::int32_t start, std::string_view wanted) {
    const std::string_view head = text.substr(static_cast<std::size_t>(start), wanted.size());
    return head.compare(wanted) < 0;  // bytes compared as unsigned, as the suffixes were sorted
  };
  const auto found =
      std::lower_bound(order_.begin() + 1, order_.end(), std::string_view(folded), below);
  return found != order_.end() &&
         text.substr(static_cast<std::size_t>(*found), folded.size()) == folded;
}

void HeadingMatcher::rebuild(const Config& config) {
  revision_ = config.lists_revision;
  source_ = &config;
  heading_count_ = config.headings.size();
  subtitle_text_size_ = config.subtitle_text.size();

  // Items 1 to 5 take part even when the list is shorter; the first item of a text wins.
  first_item_by_upper_text_.clear();
  topic_item_shapes_.fill(0);
  longest_topic_item_ = 0;
  const std::size_t compared =
      std::max<std::size_t>(kTopicHeadingItems, config.headings.size());
  for (std::size_t i = 0; i < compared; ++i) {
    const std::string_view item =
        i < config.headings.size() ? std::string_view(config.headings[i]) : std::string_view();
    first_item_by_upper_text_.emplace(text::to_upper(item), static_cast<int>(i + 1));
    longest_topic_item_ = std::max(longest_topic_item_, item.size());
    const std::size_t shape = shape_of(item);
    topic_item_shapes_[shape / 64] |= std::uint64_t{1} << (shape % 64);
  }
  for (int i = 0; i < kCassetteHeadingItems; ++i) {
    upper_cassette_headings_[i] =
        static_cast<std::size_t>(i) < config.headings.size() ? text::to_upper(config.headings[i])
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

std::size_t HeadingMatcher::shape_of(std::string_view text) {
  if (text.empty()) return 0;
  const auto first = kUpper[static_cast<unsigned char>(text.front())];
  const auto last = kUpper[static_cast<unsigned char>(text.back())];
  return (text.size() * 0x9E37u + first * 0x2D1u + last * 0x61u) % kShapeBits;
}

int HeadingMatcher::topic_item(std::string_view line) const {
  if (line.size() > longest_topic_item_) return 0;
  const std::size_t shape = shape_of(line);
  if ((topic_item_shapes_[shape / 64] & (std::uint64_t{1} << (shape % 64))) == 0) return 0;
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
