#include "catalog/heading_matcher.h"

#include <algorithm>
#include <utility>

#include "text/cp437.h"

namespace qvl {
namespace {

// Suffix automaton while it is being built: edges kept as small unsorted lists.
struct BuildState {
  std::int32_t length = 0;
  std::int32_t link = -1;
  std::vector<std::pair<unsigned char, std::int32_t>> edges;

  std::int32_t target(unsigned char byte) const {
    for (const auto& [b, t] : edges) {
      if (b == byte) return t;
    }
    return -1;
  }
  void set_target(unsigned char byte, std::int32_t to) {
    for (auto& [b, t] : edges) {
      if (b == byte) {
        t = to;
        return;
      }
    }
    edges.emplace_back(byte, to);
  }
};

std::vector<BuildState> build_automaton(std::string_view text) {
  std::vector<BuildState> states(1);
  states.reserve(2 * text.size() + 2);
  std::int32_t last = 0;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    const auto current = static_cast<std::int32_t>(states.size());
    states.push_back({states[last].length + 1, -1, {}});
    std::int32_t p = last;
    while (p != -1 && states[p].target(byte) == -1) {
      states[p].set_target(byte, current);
      p = states[p].link;
    }
    if (p == -1) {
      states[current].link = 0;
    } else {
      const std::int32_t q = states[p].target(byte);
      if (states[p].length + 1 == states[q].length) {
        states[current].link = q;
      } else {
        const auto clone = static_cast<std::int32_t>(states.size());
        BuildState copy = states[q];
        copy.length = states[p].length + 1;
        states.push_back(std::move(copy));
        while (p != -1 && states[p].target(byte) == q) {
          states[p].set_target(byte, clone);
          p = states[p].link;
        }
        states[q].link = clone;
        states[current].link = clone;
      }
    }
    last = current;
  }
  return states;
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
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(fold_[static_cast<unsigned char>(c)]);
  quads_.assign(kQuadBits / 64, 0);
  for (std::size_t i = 0; i + 4 <= folded.size(); ++i) {
    const unsigned bit = quad_bit(quad_at(folded.data() + i, fold_), kQuadBits);
    quads_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  std::vector<BuildState> states = build_automaton(folded);
  first_edge_.assign(states.size() + 1, 0);
  edges_.clear();
  std::fill(std::begin(root_edges_), std::end(root_edges_), -1);
  for (std::size_t s = 0; s < states.size(); ++s) {
    auto& edges = states[s].edges;
    std::sort(edges.begin(), edges.end());
    first_edge_[s] = static_cast<std::int32_t>(edges_.size());
    for (const auto& [byte, target] : edges) {
      edges_.push_back({byte, target});
      if (s == 0) root_edges_[byte] = target;
    }
  }
  first_edge_[states.size()] = static_cast<std::int32_t>(edges_.size());
}

bool SubstringIndex::contains(std::string_view needle) const {
  // Every four bytes of a text inside T occur in T: its first, middle and last four are tried.
  if (needle.size() >= 4) {
    for (const std::size_t at : {std::size_t{0}, (needle.size() - 4) / 2, needle.size() - 4}) {
      const unsigned bit = quad_bit(quad_at(needle.data() + at, fold_), kQuadBits);
      if ((quads_[bit / 64] >> (bit % 64) & 1) == 0) return false;
    }
  }
  std::int32_t state = 0;
  for (const char ch : needle) {
    const unsigned char byte = fold_[static_cast<unsigned char>(ch)];
    if (state == 0) {
      state = root_edges_[byte];
    } else {
      const Edge* first = edges_.data() + first_edge_[state];
      const Edge* last = edges_.data() + first_edge_[state + 1];
      const Edge* edge = std::lower_bound(
          first, last, byte, [](const Edge& e, unsigned char b) { return e.byte < b; });
      state = (edge != last && edge->byte == byte) ? edge->target : -1;
    }
    if (state < 0) return false;
  }
  return true;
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
