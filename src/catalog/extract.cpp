#include <algorithm>
#include <array>
#include <cstring>

#include "catalog/catalog.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string_view>

#include "catalog/book_number.h"
#include "text/cp437.h"

namespace qvl {
namespace {

constexpr int kMarkerSearchLines = 3;
constexpr std::string_view kAuthorPrefix = "by ";
// Removed in this order, each from what the one before left.
constexpr std::array<std::string_view, 3> kNarratorPrefixes{"narrated by ", "narrated ", "read by "};
constexpr std::string_view kTopicIssueSuffix = " TBT ";
constexpr std::string_view kPrequelWords = "prequel to";
constexpr std::string_view kSequelWords = "sequel to";
constexpr std::string_view kReferenceOpening = "(rc ";
constexpr std::string_view kRcMarker = " RC ";
// "Download from BARD" and "Download DB139182 from BARD": the web edition's download links.
constexpr std::string_view kDownloadWord = "download";
constexpr std::string_view kFromBard = "from bard";
constexpr std::size_t kLongestDownloadLine = 40;
// A line that repeats an entry's number and title may wrap over this many lines at most.
constexpr int kMostClosingLines = 4;
// The kinds a reference in the annotation may name besides "(rc ": lower case, as the search text
// is with option 8 on. "(br ...)" is no reference, as before the digital books.
constexpr std::array<std::string_view, 5> kReferenceKinds{"dbc", "tbc", "db", "tb", "rc"};
// Beyond this length a line after the number line is no bare author name.
constexpr std::size_t kLongestBareAuthor = 40;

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
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(anchors + at)), anchor_byte),
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(anchors + at + 1)), next_byte));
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
// in a number line the marker stands near the end. A marker of four bytes (both of them are) is
// compared whole at all 16 places at once.
bool holds_marker(std::string_view text, std::string_view marker) {
#if defined(__SSE2__)
  if (marker.size() == 4 && text.size() >= marker.size() + 15) {
    const auto byte_of = [&marker](std::size_t i) { return _mm_set1_epi8(marker[i]); };
    const __m128i first = byte_of(0), second = byte_of(1), third = byte_of(2), fourth = byte_of(3);
    const std::size_t last_start = text.size() - marker.size();
    // Looks at places [at, at + 15]; the last look may overlap the first one.
    for (std::size_t end = last_start + 1; end > 0;) {
      const std::size_t at = end >= 16 ? end - 16 : 0;
      const auto load = [&text, at](std::size_t i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + i));
      };
      const __m128i whole =
          _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(load(0), first), _mm_cmpeq_epi8(load(1), second)),
                        _mm_and_si128(_mm_cmpeq_epi8(load(2), third), _mm_cmpeq_epi8(load(3), fourth)));
      if (_mm_movemask_epi8(whole) != 0) return true;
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
int find_number_line(LineAt line_at, std::string_view marker, std::string& joined, std::size_t& marker_at) {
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

// Where a paragraph's book number stands: its line (0 when the paragraph is no entry) and its
// 0-based place in the joined lines. With the record marker, `at` is the marker's first byte, as
// it always was; with a book number (`digital`), its first letter and `length` its length.
struct NumberPlace {
  int line = 0;
  std::size_t at = 0;
  std::size_t length = 0;
  bool digital = false;
};

// The digital rules: joins lines 1 to 3 as find_number_line does until a book number shows up
// that ends its line, or is followed on it only by a reading time. A number that ends in line k
// is one in the lines joined up to k, since the joining space ends its digits; one split over
// two lines ("DB" at the end of one, the digits on the next) is found in the second. A paragraph
// that opens with a book number is a line that repeats an entry's number, not an entry. An RC
// number with the marker's space is reported as the marker, so that it splits as RC entries
// always did.
template <class LineAt>
NumberPlace find_digital_number(LineAt line_at, std::string& joined) {
  constexpr std::size_t kLongestKind = 3;  // a number may begin this far before the joining space
  NumberPlace place;
  joined.clear();
  for (int k = 1; k <= kMarkerSearchLines; ++k) {
    const std::size_t line_start = joined.size() + 1;
    joined += ' ';
    joined += line_at(k);
    if (k == 1 && book_number_length_at(joined, 1) != 0) return place;
    const std::size_t from = line_start > kLongestKind + 1 ? line_start - kLongestKind - 1 : 0;
    for (BookNumberPlace number = find_book_number(joined, from); number.at != std::string_view::npos;
         number = find_book_number(joined, number.at + 1)) {
      const std::size_t end = number.at + number.length;
      if (end < line_start) continue;  // within a line already looked at
      if (!reading_time_after(std::string_view(joined).substr(end))) continue;
      place.line = k;
      if (joined.compare(number.at, kRcMarker.size() - 1, kRcMarker.substr(1)) == 0) {
        place.at = number.at - 1;
      } else {
        place.at = number.at;
        place.length = number.length;
        place.digital = true;
      }
      return place;
    }
  }
  return place;
}

// The number that makes a paragraph an entry, under the catalogue's rules.
template <class LineAt>
NumberPlace find_entry_number(LineAt line_at, const CatalogState& catalog, std::string& joined) {
  if (catalog.entry_rules == EntryRules::DigitalNumbers) return find_digital_number(line_at, joined);
  NumberPlace place;
  place.line = find_number_line(line_at, catalog.record_marker, joined, place.at);
  return place;
}

// Whether `line` is one of the web edition's download links: "download" ... "from bard" in any
// letter case, short, with or without a closing period.
bool is_download_line(std::string_view line) {
  if (line.size() > kLongestDownloadLine) return false;
  if (line.ends_with('.')) line.remove_suffix(1);
  if (line.size() < kFromBard.size() || !starts_with_ignoring_case(line, kDownloadWord)) return false;
  return starts_with_ignoring_case(line.substr(line.size() - kFromBard.size()), kFromBard);
}

// The first line from `line` on that is no download link.
int after_download_lines(const Entry& entry, int line) {
  while (line <= entry.line_count && is_download_line(entry.lines[line])) ++line;
  return line;
}

// A line after a digital entry's number line that holds the author's name without "by ": short,
// no digits and no colon, no sentence end (a last word of up to three bytes before the period, as
// in "J." or "Jr.", is an initial), and neither a narrator line nor a "By" line (which stays the
// narrator text, as in the cassette years).
bool looks_like_name(std::string_view line) {
  if (line.empty() || line.size() > kLongestBareAuthor) return false;
  if (line.find_first_of("0123456789:") != std::string_view::npos) return false;
  // A name holds a letter: a byte whose two cases differ.
  if (std::none_of(line.begin(), line.end(), [](char c) { return kLower(c) != text::upper_char(c); })) {
    return false;
  }
  const char last = line.back();
  if (last == '!' || last == '?') return false;
  if (last == '.') {
    const std::size_t word_start = line.find_last_of(' ') + 1;  // 0 when there is no space
    if (line.size() - word_start > 3 || word_start == 0) return false;
  }
  return !starts_with_ignoring_case(line, "narrated") && !starts_with_ignoring_case(line, "read by") &&
         !starts_with_ignoring_case(line, kAuthorPrefix);
}

// The reading time after a digital number on its line ("DB 81234 10 hours, 4 minutes"), or
// empty. Only a number that a reading time or nothing follows makes an entry.
std::string_view after_number(std::string_view joined, const NumberPlace& place) {
  return reading_time_after(joined.substr(place.at + place.length)).value_or(std::string_view());
}

// The fields that a digital number changes: the number as printed, the title before it, a
// reading time behind it (which then stands for the line after the narrator: `cassette_taken`),
// and the author with or without "by ". Returns the narrator's line. Kept out of line: inlined,
// it made extraction in the catalogues of the cassette years measurably slower.
[[gnu::noinline]] int fill_digital_head(Entry& entry, const NumberPlace& place, bool& cassette_taken) {
  const std::string_view joined = entry.text;
  entry.field(field::kNumber).assign(joined.substr(place.at, place.length));
  entry.field(field::kTitle).assign(without_leading_spaces(joined.substr(0, place.at - 1)));
  const std::string_view reading_time = after_number(joined, place);
  cassette_taken = !reading_time.empty();
  if (cassette_taken) entry.field(field::kCassette).assign(reading_time);

  int next_line = after_download_lines(entry, place.line + 1);
  const std::string_view author_line = line_at(entry, next_line);
  if (author_line.starts_with(kAuthorPrefix)) {
    entry.field(field::kAuthor).assign(author_line.substr(kAuthorPrefix.size()));
    ++next_line;
  } else if (looks_like_name(author_line)) {
    entry.field(field::kAuthor).assign(author_line);
    ++next_line;
  } else {
    entry.field(field::kAuthor).clear();
  }
  return next_line;
}

// The entry's own number without what follows it in its field (a reading time), or empty.
std::string_view own_number(const Entry& entry) {
  const std::string_view number = entry.field(field::kNumber);
  return number.substr(0, book_number_length_at(number, 0));
}

// The last annotation line of an entry under the digital rules: the one before the lines that
// close the entry. Those are, from its end: "Download from BARD" lines, and one line that opens
// with the entry's own number ("DB81234 The Lantern Keeper's Daughter") among the last
// kMostClosingLines, with the lines after it, which continue it where it wraps. None of them is
// taken from the lines before `annotation_start`.
int last_annotation_line(const Entry& entry) {
  const std::string_view number = own_number(entry);
  const std::string key = number.empty() ? std::string() : book_number_key(number);
  int last = entry.line_count;
  bool repeated_number_met = false;
  while (last >= entry.annotation_start) {
    if (is_download_line(entry.lines[last])) {
      --last;
      continue;
    }
    if (repeated_number_met || key.empty()) break;
    repeated_number_met = true;
    for (int k = last; k >= entry.annotation_start && k > last - kMostClosingLines; --k) {
      const std::string_view line = entry.lines[k];
      const std::size_t length = book_number_length_at(line, 0);
      if (length != 0 && book_number_key(line.substr(0, length)) == key) {
        last = k - 1;
        break;
      }
    }
  }
  return last;
}

// Whether `text` begins with "(" and a reference: "(rc " and anything, as in the cassette years,
// or a digital kind, at most one space and a digit ("(db 81234)", "(dbc1203)").
bool opens_reference(std::string_view text) {
  if (text.starts_with(kReferenceOpening)) return true;
  text.remove_prefix(1);
  for (const std::string_view kind : kReferenceKinds) {
    if (!text.starts_with(kind)) continue;
    std::size_t digit = kind.size();
    if (digit < text.size() && text[digit] == ' ') ++digit;
    return digit < text.size() && text[digit] >= '0' && text[digit] <= '9';
  }
  return false;
}

void extract_references(Entry& entry, EntryRules rules) {
  entry.reference_position = 0;
  const std::string_view text = entry.text;
  if (const std::size_t at = find_by_anchor(text, kPrequelWords, kPrequelWords.find('q'));
      at != std::string::npos) {
    entry.field(field::kPrequel) = extract_reference(entry, static_cast<int>(at) + 1, rules);
  }
  if (const std::size_t at = find_by_anchor(text, kSequelWords, kSequelWords.find('q'));
      at != std::string::npos) {
    entry.field(field::kSequel) = extract_reference(entry, static_cast<int>(at) + 1, rules);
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

bool is_entry(const ParagraphLines& paragraph, const CatalogState& catalog, std::string& joined) {
  const auto line_at = [&paragraph](int i) {
    return i <= paragraph.line_count ? paragraph.lines[static_cast<std::size_t>(i)] : std::string_view();
  };
  // Usually the marker stands inside the first line: then nothing need be joined.
  if (catalog.entry_rules == EntryRules::RecordMarker && paragraph.line_count >= 1 &&
      holds_marker(paragraph.lines[1], catalog.record_marker)) {
    return true;
  }
  return find_entry_number(line_at, catalog, joined).line != 0;
}

bool line_holds_marker(std::string_view line, std::string_view marker) { return holds_marker(line, marker); }

bool fill_fields(Entry& entry, const CatalogState& catalog, const Config& config) {
  entry.field(field::kPrequel).clear();
  entry.field(field::kSequel).clear();

  const auto lines = [&entry](int i) { return line_at(entry, i); };
  const NumberPlace place = find_entry_number(lines, catalog, entry.text);
  if (place.line == 0) return false;

  int next_line = place.line + 1;
  bool reading_time_taken = false;
  if (place.digital) {
    next_line = fill_digital_head(entry, place, reading_time_taken);
  } else {
    const std::string_view joined = entry.text;
    entry.field(field::kNumber).assign(without_leading_spaces(joined.substr(place.at + 1)));
    entry.field(field::kTitle).assign(without_leading_spaces(joined.substr(0, place.at)));
    const std::string_view author_line = line_at(entry, next_line);
    if (author_line.starts_with(kAuthorPrefix)) {
      entry.field(field::kAuthor).assign(author_line.substr(kAuthorPrefix.size()));
      ++next_line;
    } else {
      entry.field(field::kAuthor).clear();
    }
  }
  // A digital entry's fields pass over the web edition's download links.
  const auto field_line = [&entry, &place](int line) {
    return place.digital ? after_download_lines(entry, line) : line;
  };
  next_line = field_line(next_line);
  entry.field(field::kNarrator).assign(without_narrator_prefixes(line_at(entry, next_line)));
  ++next_line;

  std::string& cassette = entry.field(field::kCassette);
  if (!reading_time_taken) {
    next_line = field_line(next_line);
    cassette.assign(line_at(entry, next_line));
    ++next_line;
  }
  if (catalog.uses_topic_headings) {
    cassette += kTopicIssueSuffix;
    cassette += catalog.issue_header[2];
  } else {
    cassette += ' ';
    cassette += catalog.issue_header[1];
  }
  entry.annotation_start = field_line(next_line);
  entry.annotation_end =
      catalog.entry_rules == EntryRules::DigitalNumbers ? last_annotation_line(entry) : entry.line_count;

  if (config.option_on(option::kParseReferences)) {
    entry.text.clear();
    for (int i = entry.annotation_start; i <= entry.annotation_end; ++i) {
      append_lower(entry.text, entry.lines[i]);
      entry.text += ' ';
    }
    extract_references(entry, catalog.entry_rules);
  } else {
    entry.reference_position = static_cast<int>(place.at) + 1;
  }
  return true;
}

std::string extract_reference(const Entry& entry, int start, EntryRules rules) {
  const std::string& text = entry.text;
  const std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
  if (from >= text.size()) return {};
  std::size_t opening = from;
  if (rules == EntryRules::RecordMarker) {
    opening = text.find(kReferenceOpening, from);
  } else {
    for (opening = text.find('(', opening); opening != std::string::npos;
         opening = text.find('(', opening + 1)) {
      if (opens_reference(std::string_view(text).substr(opening))) break;
    }
  }
  if (opening == std::string::npos) return {};
  const std::size_t closing = text.find(')', opening);
  if (closing == std::string::npos) return {};
  return text::to_upper(std::string_view(text).substr(opening + 1, closing - opening - 1));
}

}  // namespace qvl
