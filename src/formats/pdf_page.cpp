#include "formats/pdf_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace qvl {
namespace {

// Heights and distances are compared in shares of the type size.
constexpr double kSameRowShare = 0.5;          // of the taller word: farther off, a word is below
constexpr double kGutterShare = 1.0;           // a gap this wide between words parts two lines
constexpr double kVisibleGapShare = 0.2;       // a gap this wide between words is a space
constexpr double kNarrowestGutterShare = 0.5;  // a gutter is at least this wide
// A stretch of the page that at most one line in this many covers is a gutter.
constexpr std::size_t kGutterCover = 20;
constexpr double kSameHeight = 2.0;           // points: furniture stands at one height on every page
constexpr std::size_t kSharedFurniture = 12;  // characters two running heads share at least

double middle(double top, double bottom) { return (top + bottom) / 2; }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view kSoftHyphen = "\xC2\xAD";

// A word that ends in a soft hyphen broke there: it is a hyphen at the line's end.
std::string visible_word(const std::string& text) {
  if (text.ends_with(kSoftHyphen)) return text.substr(0, text.size() - kSoftHyphen.size()) + "-";
  return text;
}

std::string folded(std::string_view text) {
  LineBuilder builder;
  builder.add(text);
  return builder.take();
}

// Places beyond this, in points, lie on no page (the largest a PDF page may be is 200 inches):
// such a word is a damaged file's, and would make the columns' measure of the page huge.
constexpr double kFarthestPlace = 14400;

bool lies_on_a_page(const PdfWord& word) {
  for (const double place : {word.left, word.top, word.right, word.bottom, word.font_size}) {
    if (!std::isfinite(place) || std::abs(place) > kFarthestPlace) return false;
  }
  return word.left <= word.right && word.top <= word.bottom;
}

double size_of(const PdfWord& word) { return word.font_size > 0 ? word.font_size : word.bottom - word.top; }

// ---- Page furniture --------------------------------------------------------------------------

// A page number alone: "12", "Page 12", "- 12 -", "[12]", "12 of 40", "xii".
bool is_page_number(std::string_view text) {
  const auto is_frame = [](char c) {
    return c == '-' || c == '(' || c == ')' || c == '[' || c == ']' || c == '|' || c == '.';
  };
  bool number = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word(text.substr(at, end - at));
    at = end + 1;
    word.erase(word.begin(), std::find_if_not(word.begin(), word.end(), is_frame));
    while (!word.empty() && is_frame(word.back())) word.pop_back();
    for (char& c : word) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (word.empty() || word == "page" || word == "p" || word == "of") continue;
    const bool digits = std::all_of(word.begin(), word.end(), is_ascii_digit);
    const bool roman = word.find_first_not_of("ivxlc") == std::string::npos;
    if (!digits && !roman) return false;
    number = true;
  }
  return number;
}

std::string without_digits(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (!is_ascii_digit(c)) kept += c;
  }
  return folded(kept);
}

enum class Side { Top, Bottom };

// A page's top or bottom row: the lines beside its topmost or lowest one.
struct Row {
  std::vector<std::size_t> lines;
  std::string key;    // its text, left to right, without digits
  double height = 0;  // its top, or its bottom
  bool page_number = false;
};

Row row_at(const std::vector<PdfLine>& lines, Side side) {
  const auto extreme =
      side == Side::Top
          ? std::min_element(lines.begin(), lines.end(),
                             [](const PdfLine& a, const PdfLine& b) { return a.top < b.top; })
          : std::max_element(lines.begin(), lines.end(),
                             [](const PdfLine& a, const PdfLine& b) { return a.bottom < b.bottom; });
  Row row;
  row.height = side == Side::Top ? extreme->top : extreme->bottom;
  std::vector<std::pair<double, std::size_t>> by_left;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double centre = middle(lines[i].top, lines[i].bottom);
    if (centre >= extreme->top && centre <= extreme->bottom) by_left.emplace_back(lines[i].left, i);
  }
  std::sort(by_left.begin(), by_left.end());
  std::string text;
  for (const auto& [left, index] : by_left) {
    row.lines.push_back(index);
    text += (text.empty() ? "" : " ") + lines[index].text;
  }
  row.page_number = is_page_number(text);
  row.key = without_digits(text);
  return row;
}

// What a running head is known by on the pages at one height: the whole of it, and its first and
// its last kSharedFurniture characters (a head that goes on with a section's name or ends with
// one of its own is the same head). Two heads are one when they share any.
std::vector<std::string> furniture_keys(std::string_view key) {
  const auto tagged = [](char tag, std::string_view text) {
    std::string out(1, tag);
    out.append(text);
    return out;
  };
  std::vector<std::string> keys{tagged('=', key)};
  if (key.size() >= kSharedFurniture) {
    keys.push_back(tagged('<', key.substr(0, kSharedFurniture)));
    keys.push_back(tagged('>', key.substr(key.size() - kSharedFurniture)));
  }
  return keys;
}

}  // namespace

void drop_furniture(std::vector<PdfPageLines>& pages) {
  std::vector<std::array<Row, 2>> rows(pages.size());
  // How many pages have a row known by a key at a height (rounded to kSameHeight), per side.
  std::map<std::tuple<std::size_t, long, std::string>, int> seen;
  const auto height_step = [](double height) { return std::lround(height / kSameHeight); };
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (pages[p].lines.empty()) continue;
    rows[p] = {row_at(pages[p].lines, Side::Top), row_at(pages[p].lines, Side::Bottom)};
    for (std::size_t side = 0; side < 2; ++side) {
      const Row& row = rows[p][side];
      if (row.key.empty()) continue;
      for (const std::string& key : furniture_keys(row.key)) ++seen[{side, height_step(row.height), key}];
    }
  }
  // On another page too: at this height or the next step up or down (the same within about
  // kSameHeight), counting this page's own row once.
  const auto repeated = [&](const Row& row, std::size_t side) {
    if (row.key.empty()) return false;
    for (const std::string& key : furniture_keys(row.key)) {
      int pages_with_it = 0;
      for (long step = height_step(row.height) - 1; step <= height_step(row.height) + 1; ++step) {
        const auto found = seen.find({side, step, key});
        if (found != seen.end()) pages_with_it += found->second;
      }
      if (pages_with_it > 1) return true;
    }
    return false;
  };
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (pages[p].lines.empty()) continue;
    std::vector<bool> furniture(pages[p].lines.size(), false);
    for (std::size_t side = 0; side < 2; ++side) {
      const Row& row = rows[p][side];
      if (!row.page_number && !repeated(row, side)) continue;
      for (const std::size_t line : row.lines) furniture[line] = true;
    }
    std::vector<PdfLine> kept;
    for (std::size_t i = 0; i < pages[p].lines.size(); ++i) {
      if (!furniture[i]) kept.push_back(std::move(pages[p].lines[i]));
    }
    pages[p].lines = std::move(kept);
  }
}

namespace {

struct Span {
  double left = 0, right = 0;
};

// The page's columns, left to right: the stretches between gutters, stretches that at most one
// line in kGutterCover covers.
std::vector<Span> columns_of(const std::vector<PdfLine>& lines) {
  double left = lines.front().left, right = lines.front().right, size = 0;
  for (const PdfLine& line : lines) {
    left = std::min(left, line.left);
    right = std::max(right, line.right);
    size = std::max(size, line.font_size);
  }
  const auto bins = static_cast<std::size_t>(std::ceil(right - left)) + 1;
  std::vector<int> cover(bins + 1, 0);
  for (const PdfLine& line : lines) {
    ++cover[static_cast<std::size_t>(line.left - left)];
    --cover[static_cast<std::size_t>(line.right - left)];
  }
  const std::size_t gutter_cover = lines.size() / kGutterCover;
  std::vector<Span> columns;
  int running = 0;
  std::size_t gutter_start = 0;
  bool in_column = false;
  for (std::size_t x = 0; x < bins; ++x) {
    running += cover[x];
    const bool covered = static_cast<std::size_t>(std::max(running, 0)) > gutter_cover;
    if (covered && !in_column) {
      const bool wide_gutter = static_cast<double>(x - gutter_start) >= kNarrowestGutterShare * size;
      if (columns.empty() || wide_gutter) {
        columns.push_back({left + static_cast<double>(x), left + static_cast<double>(x)});
      }
      in_column = true;
    } else if (!covered && in_column) {
      gutter_start = x;
      in_column = false;
    }
    if (covered) columns.back().right = left + static_cast<double>(x + 1);
  }
  if (columns.empty()) columns.push_back({left, right});
  return columns;
}

// The page's lines in reading order: band by band between the lines that span the columns, each
// band column by column.
}  // namespace

void place_page(std::vector<PdfLine> lines, std::size_t page, std::vector<PlacedLine>& placed) {
  if (lines.empty()) return;
  const std::vector<Span> columns = columns_of(lines);
  std::vector<PlacedLine> on_page;
  for (PdfLine& line : lines) {
    int column = -1;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const double overlap = std::min(line.right, columns[c].right) - std::max(line.left, columns[c].left);
      if (overlap <= 0) continue;
      column = column == -1 ? static_cast<int>(c) : -2;  // a second column: the line spans them
    }
    on_page.push_back({std::move(line), page, column < 0 ? -1 : column});
  }
  std::vector<double> edges(columns.size(), 0);
  double page_right = 0;
  for (const PlacedLine& line : on_page) {
    page_right = std::max(page_right, line.line.right);
    if (line.column >= 0)
      edges[static_cast<std::size_t>(line.column)] =
          std::max(edges[static_cast<std::size_t>(line.column)], line.line.right);
  }
  // The columns of a page are set alike: a column of short lines (the end of an issue) is as
  // wide as the widest of them, as far as the next column leaves room.
  double widest = 0;
  for (std::size_t c = 0; c < columns.size(); ++c) widest = std::max(widest, edges[c] - columns[c].left);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    double edge = columns[c].left + widest;
    if (c + 1 < columns.size()) edge = std::min(edge, columns[c + 1].left);
    edges[c] = std::max(edges[c], edge);
  }
  for (PlacedLine& line : on_page) {
    if (line.column >= 0) {
      line.column_left = columns[static_cast<std::size_t>(line.column)].left;
      line.column_edge = edges[static_cast<std::size_t>(line.column)];
    } else {
      line.column_left = line.line.left;
      line.column_edge = page_right;
    }
  }
  // A band is the lines between two spanning lines; the band a line is in, by its top.
  std::vector<double> band_tops;
  for (const PlacedLine& line : on_page) {
    if (line.column < 0) band_tops.push_back(line.line.top);
  }
  std::sort(band_tops.begin(), band_tops.end());
  // Each line's band, told once, then the lines in order of band, column and height.
  struct Place {
    long band;
    int column;
    double top;
    std::size_t line;
  };
  std::vector<Place> places;
  places.reserve(on_page.size());
  for (std::size_t i = 0; i < on_page.size(); ++i) {
    const PlacedLine& line = on_page[i];
    const auto band = std::upper_bound(band_tops.begin(), band_tops.end(), line.line.top) - band_tops.begin();
    places.push_back({static_cast<long>(band), line.column, line.line.top, i});
  }
  // The spanning line (column -1) opens its band.
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    return std::tie(a.band, a.column, a.top, a.line) < std::tie(b.band, b.column, b.top, b.line);
  });
  for (const Place& place : places) placed.push_back(std::move(on_page[place.line]));
}

PdfPageLines lines_of_page(const std::vector<PdfWord>& words) {
  std::vector<const PdfWord*> order;
  order.reserve(words.size());
  for (const PdfWord& word : words) {
    // A word of white space alone is none (one of control characters alone leaves its line
    // empty, and an empty line is dropped).
    if (lies_on_a_page(word) && word.text.find_first_not_of(" \t\r\n") != std::string::npos) {
      order.push_back(&word);
    }
  }
  // Rows from the top: a word joins the row whose middle lies within half its height. The rows
  // are runs of `order`, each then put in order from the left.
  std::sort(order.begin(), order.end(), [](const PdfWord* a, const PdfWord* b) {
    return middle(a->top, a->bottom) < middle(b->top, b->bottom);
  });
  std::vector<std::size_t> row_starts;
  double row_middle = 0, row_height = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const PdfWord* word = order[i];
    const double height = std::max(word->bottom - word->top, 0.1);
    const double taller = std::max(height, row_height);
    if (row_starts.empty() ||
        std::abs(middle(word->top, word->bottom) - row_middle) >= kSameRowShare * taller) {
      row_starts.push_back(i);
      row_middle = middle(word->top, word->bottom);
      row_height = height;
    }
  }
  row_starts.push_back(order.size());
  PdfPageLines page;
  for (std::size_t r = 0; r + 1 < row_starts.size(); ++r) {
    const auto row = std::span(order).subspan(row_starts[r], row_starts[r + 1] - row_starts[r]);
    std::sort(row.begin(), row.end(), [](const PdfWord* a, const PdfWord* b) { return a->left < b->left; });
    PdfLine line;
    LineBuilder text;
    const PdfWord* previous = nullptr;
    const auto end_line = [&]() {
      line.text = text.take();
      if (!line.text.empty()) page.lines.push_back(std::move(line));
      line = PdfLine();
      previous = nullptr;
    };
    for (const PdfWord* word : row) {
      const double gap = previous == nullptr ? 0 : word->left - previous->right;
      if (previous != nullptr && gap > kGutterShare * std::max(line.font_size, 1.0)) end_line();
      if (previous == nullptr) {
        line.left = word->left;
        line.top = word->top;
        line.right = word->right;
        line.bottom = word->bottom;
        line.font_size = size_of(*word);
        line.first_word_width = word->right - word->left;
      } else {
        if (previous->space_after || gap > kVisibleGapShare * std::max(line.font_size, 1.0)) {
          text.add_space();
          if (gap > 0) line.space_width = line.space_width > 0 ? std::min(line.space_width, gap) : gap;
        }
        line.top = std::min(line.top, word->top);
        line.right = std::max(line.right, word->right);
        line.bottom = std::max(line.bottom, word->bottom);
      }
      if (word->text.ends_with(kSoftHyphen)) {
        text.add(visible_word(word->text));
      } else {
        text.add(word->text);
      }
      previous = word;
    }
    end_line();
  }
  return page;
}
}  // namespace qvl
