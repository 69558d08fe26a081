#include "catalog/catalog.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string_view>

#include "text/cp437.h"

namespace qvl {
namespace {

constexpr int kMarkerSearchLines = 3;
constexpr std::string_view kAuthorPrefix = "by ";
// Removed in this order, each from what the one before left.
constexpr std::array<std::string_view, 3> kNarratorPrefixes{"narrated by ", "narrated ",
                                                            "read by "};
constexpr std::string_view kTopicIssueSuffix = " TBT ";
constexpr std::string_view kPrequelWords = "prequel to";
constexpr std::string_view kSequelWords = "sequel to";
constexpr std::string_view kReferenceOpening = "(rc ";

// Line i of the paragraph; lines past its end count as empty.
std::string_view line_at(const Entry& entry, int i) {
  return i <= entry.line_count ? std::string_view(entry.lines[i]) : std::string_view();
}

std::string_view without_leading_spaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// text::lower_char as a table the compiler can inline.
struct LowerTable {
  std::array<char, 256> lower{};
  LowerTable() {
    for (std::size_t c = 0; c < lower.size(); ++c) {
      lower[c] = text::lower_char(static_cast<char>(c));
    }
  }
  char operator()(char c) const { return lower[static_cast<unsigned char>(c)]; }
};
const LowerTable kLower;

bool starts_with_ignoring_case(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    if (kLower(text[i]) != lower_prefix[i]) return false;
  }
  return true;
}

// A byte loop: the needles are a few bytes long, shorter than a call of memcmp costs.
bool occurs_at(std::string_view text, std::size_t start, std::string_view needle) {
  for (std::size_t i = 0; i < needle.size(); ++i) {
    if (text[start + i] != needle[i]) return false;
  }
  return true;
}

// The first `needle` in `text` at or after `from`. Candidates are found by the needle's byte at
// `anchor` (a byte that is rare in catalogue text) and the one after it, 16 places at a time,
// rather than by its first byte.
std::size_t find_by_anchor(std::string_view text, std::string_view needle, std::size_t anchor,
                           std::size_t from = 0) {
  if (needle.size() > text.size()) return std::string_view::npos;
  const std::size_t last_start = text.size() - needle.size();
  std::size_t start = from;
#if defined(__SSE2__)
  if (anchor + 1 < needle.size() && start + 15 <= last_start) {
    const __m128i anchor_byte = _mm_set1_epi8(needle[anchor]);
    const __m128i next_byte = _mm_set1_epi8(needle[anchor + 1]);
    const char* const anchors = text.data() + anchor;
    // The 16 starting places from `at` whose anchor pairs fit; both loads end within the text
    // while at + 16 + anchor + 1 <= last_start + needle.size().
    const auto fitting = [&](std::size_t at) {
      const __m128i pairs = _mm_and_si128(
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(anchors + at)),
                         anchor_byte),
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(anchors + at + 1)),
                         next_byte));
      return static_cast<unsigned>(_mm_movemask_epi8(pairs));
    };
    const auto first_in = [&](std::size_t at, unsigned mask) {
      for (; mask != 0; mask &= mask - 1) {
        const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask));
        if (occurs_at(text, candidate, needle)) return candidate;
      }
      return std::string_view::npos;
    };
    for (; start + 15 <= last_start; start += 16) {
      if (const std::size_t found = first_in(start, fitting(start)); found != std::string_view::npos) {
        return found;
      }
    }
    // The last places in one more look, overlapping the places already tried.
    if (start <= last_start) {
      const std::size_t at = last_start - 15;
      return first_in(at, fitting(at) & (~0u << (start - at)));
    }
    return std::string_view::npos;
  }
#endif
  for (; start <= last_start; ++start) {
    if (text[start + anchor] == needle[anchor] && occurs_at(text, start, needle)) return start;
  }
  return std::string_view::npos;
}

// The record marker is looked for by its first byte other than a space.
std::size_t find_marker(std::string_view text, std::string_view marker, std::size_t from) {
  const std::size_t anchor = marker.find_first_not_of(' ');
  if (anchor == std::string_view::npos) return text.find(marker, from);
  return find_by_anchor(text, marker, anchor, from);
}

// Whether the marker occurs anywhere in `text`. Looked for from the end, 16 places at a time:
// in a number line the marker stands near the end.
bool holds_marker(std::string_view text, std::string_view marker) {
  const std::size_t anchor = marker.find_first_not_of(' ');
#if defined(__SSE2__)
  if (anchor != std::string_view::npos && anchor + 1 < marker.size() &&
      text.size() >= marker.size() + 15) {
    const __m128i anchor_byte = _mm_set1_epi8(marker[anchor]);
    const __m128i next_byte = _mm_set1_epi8(marker[anchor + 1]);
    const std::size_t last_start = text.size() - marker.size();
    // Looks at places [at, at + 15]; the last look may overlap the first one.
    for (std::size_t end = last_start + 1; end > 0;) {
      const std::size_t at = end >= 16 ? end - 16 : 0;
      const char* const anchors = text.data() + at + anchor;
      const __m128i pairs = _mm_and_si128(
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(anchors)), anchor_byte),
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(anchors + 1)),
                         next_byte));
      for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(pairs)); mask != 0;
           mask &= mask - 1) {
        if (occurs_at(text, at + static_cast<std::size_t>(__builtin_ctz(mask)), marker)) return true;
      }
      end = at;
    }
    return false;
  }
#endif
  return find_marker(text, marker, 0) != std::string_view::npos;
}

std::string_view without_narrator_prefixes(std::string_view line) {
  for (const std::string_view prefix : kNarratorPrefixes) {
    if (starts_with_ignoring_case(line, prefix)) line.remove_prefix(prefix.size());
  }
  return line;
}

// Lower-cases `size` bytes in place. Runs of 16 plain ASCII bytes are done together (there the
// rule is A to Z only); any run holding a byte above 127 goes byte by byte through the table.
void lower_in_place(char* bytes, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i shift = _mm_set1_epi8(static_cast<char>('A' + 128));
  const __m128i below = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i case_bit = _mm_set1_epi8(0x20);
  for (; i + 16 <= size; i += 16) {
    auto* chunk_at = reinterpret_cast<__m128i*>(bytes + i);
    const __m128i chunk = _mm_loadu_si128(chunk_at);
    if (_mm_movemask_epi8(chunk) != 0) {
      for (std::size_t k = i; k < i + 16; ++k) bytes[k] = kLower(bytes[k]);
      continue;
    }
    const __m128i capital = _mm_cmplt_epi8(_mm_sub_epi8(chunk, shift), below);
    _mm_storeu_si128(chunk_at, _mm_add_epi8(chunk, _mm_and_si128(capital, case_bit)));
  }
#endif
  for (; i < size; ++i) bytes[i] = kLower(bytes[i]);
}

void append_lower(std::string& out, std::string_view text) {
  const std::size_t from = out.size();
  out += text;
  lower_in_place(out.data() + from, text.size());
}

// Joins lines 1 to 3 of a paragraph, each after one space, into `joined` until the marker shows
// up. Returns the number line (0 when the marker is not within three lines) and the marker's
// 0-based position. `line_at(k)` gives line k, an empty text past the paragraph's end.
template <class LineAt>
int find_number_line(LineAt line_at, std::string_view marker, std::string& joined,
                     std::size_t& marker_at) {
  joined.clear();
  for (int k = 1; k <= kMarkerSearchLines; ++k) {
    // Only an occurrence that reaches into the newly joined text can be new.
    const std::size_t size_before = joined.size();
    const std::size_t from = size_before + 1 > marker.size() ? size_before + 1 - marker.size() : 0;
    joined += ' ';
    joined += line_at(k);
    marker_at = find_marker(joined, marker, from);
    if (marker_at != std::string::npos) return k;
  }
  return 0;
}

void extract_references(Entry& entry) {
  entry.reference_position = 0;
  const std::string_view text = entry.text;
  if (const std::size_t at = find_by_anchor(text, kPrequelWords, kPrequelWords.find('q'));
      at != std::string::npos) {
    entry.field(field::kPrequel) = extract_reference(entry, static_cast<int>(at) + 1);
  }
  if (const std::size_t at = find_by_anchor(text, kSequelWords, kSequelWords.find('q'));
      at != std::string::npos) {
    entry.field(field::kSequel) = extract_reference(entry, static_cast<int>(at) + 1);
    entry.reference_position = static_cast<int>(at) + 1;
  }
}

}  // namespace

void extract_fields(CatalogState& catalog, const Config& config) {
  extract_fields_of(catalog.entry, catalog, config);
}

bool extract_fields_of(Entry& entry, CatalogState& catalog, const Config& config) {
  catalog.entry_parsed = 0;
  catalog.entry_shown_raw = false;
  if (!fill_fields(entry, catalog, config)) return false;
  catalog.entry_parsed = 1;
  ++catalog.entry_number;
  return true;
}

bool is_entry(const ParagraphLines& paragraph, std::string_view marker, std::string& joined) {
  const auto line_at = [&paragraph](int i) {
    return i <= paragraph.line_count ? paragraph.lines[static_cast<std::size_t>(i)]
                                     : std::string_view();
  };
  // Usually the marker stands inside the first line: then nothing need be joined.
  if (paragraph.line_count >= 1 && holds_marker(paragraph.lines[1], marker)) return true;
  std::size_t marker_at = 0;
  return find_number_line(line_at, marker, joined, marker_at) != 0;
}

bool fill_fields(Entry& entry, const CatalogState& catalog, const Config& config) {
  entry.field(field::kPrequel).clear();
  entry.field(field::kSequel).clear();

  std::size_t marker_at = 0;
  const auto lines = [&entry](int i) { return line_at(entry, i); };
  const int number_line = find_number_line(lines, catalog.record_marker, entry.text, marker_at);
  if (number_line == 0) return false;

  const std::string_view joined = entry.text;
  entry.field(field::kNumber).assign(without_leading_spaces(joined.substr(marker_at + 1)));
  entry.field(field::kTitle).assign(without_leading_spaces(joined.substr(0, marker_at)));

  int next_line = number_line + 1;
  const std::string_view author_line = line_at(entry, next_line);
  if (author_line.starts_with(kAuthorPrefix)) {
    entry.field(field::kAuthor).assign(author_line.substr(kAuthorPrefix.size()));
    ++next_line;
  } else {
    entry.field(field::kAuthor).clear();
  }
  entry.field(field::kNarrator).assign(without_narrator_prefixes(line_at(entry, next_line)));
  ++next_line;

  std::string& cassette = entry.field(field::kCassette);
  cassette.assign(line_at(entry, next_line));
  if (catalog.uses_topic_headings) {
    cassette += kTopicIssueSuffix;
    cassette += catalog.issue_header[2];
  } else {
    cassette += ' ';
    cassette += catalog.issue_header[1];
  }
  entry.annotation_start = next_line + 1;

  if (config.option_on(option::kParseReferences)) {
    entry.text.clear();
    for (int i = entry.annotation_start; i <= entry.line_count; ++i) {
      append_lower(entry.text, entry.lines[i]);
      entry.text += ' ';
    }
    extract_references(entry);
  } else {
    entry.reference_position = static_cast<int>(marker_at) + 1;
  }
  return true;
}

std::string extract_reference(const Entry& entry, int start) {
  const std::string& text = entry.text;
  const std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
  if (from >= text.size()) return {};
  const std::size_t opening = text.find(kReferenceOpening, from);
  if (opening == std::string::npos) return {};
  const std::size_t closing = text.find(')', opening);
  if (closing == std::string::npos) return {};
  return text::to_upper(std::string_view(text).substr(opening + 1, closing - opening - 1));
}

}  // namespace qvl
