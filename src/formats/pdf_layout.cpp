#include "formats/pdf_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "formats/pdf_page.h"

namespace qvl {
namespace {

// Heights and distances are compared in shares of the type size.
constexpr double kSpaceShare = 0.25;            // a space, when no line shows one
constexpr double kSizeChangeShare = 0.1;        // a type size this much larger or smaller: a heading
constexpr double kParagraphGapShare = 1.0 / 3;  // of the line spacing: more is a new paragraph
constexpr double kRoomLeftShare = 0.9;          // of the line spacing left at a column's foot: it ended
constexpr double kSameLeftShare = 1.0;          // columns of two pages that begin this close are one
constexpr double kSameSetting = 1.1;            // a page whose column reaches farther is set wider
constexpr double kLineSpacingShare = 1.2;       // when a size's spacing is not known

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_small_letter(char c) { return c >= 'a' && c <= 'z'; }
bool is_letter_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// A line that ends in a hyphen after a letter or a digit: a word broken at the line's end.
bool ends_in_hyphen(std::string_view line) {
  const std::size_t size = line.size();
  return size >= 2 && line.back() == '-' &&
         (is_letter_byte(line[size - 2]) || is_ascii_digit(line[size - 2]));
}

long size_key(double size) { return std::lround(size * 10); }

// Two type sizes of which one is a heading's and the other not.
bool differs(double size, double other) {
  return std::abs(size - other) > kSizeChangeShare * std::max(size, other);
}

double median_of(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

class Layout {
 public:
  Layout(std::vector<PdfPageLines> pages, const BookRules& rules);
  std::vector<TextParagraph> paragraphs();

 private:
  void measure();
  double line_spacing(double size) const;
  double space_width(double size) const;
  double edge_of(const PlacedLine& placed) const;
  double foot_of(const PlacedLine& placed) const;
  std::size_t column_key(const PlacedLine& placed) const;
  enum class Between { Join, NewLine, NewParagraph };
  // What stands between two lines read one after the other; `issue_line` is the line of the
  // issue being put together, up to and with `above`, and `book_open` says whether the lines of
  // the paragraph so far open a book.
  Between between(const PlacedLine& above, const PlacedLine& below, std::string_view issue_line,
                  bool book_open) const;

  const BookRules& rules_;
  std::vector<PlacedLine> lines_;
  std::map<long, double> spacing_by_size_;  // sizes in tenths of a point
  double body_size_ = 0;                    // the type size of most lines
  double body_share_ = kLineSpacingShare;   // the body's line spacing, in shares of its size
  std::map<long, double> space_by_size_;
  // Columns of the document told by where they begin: their edge (the median of their pages'
  // widest lines) and their foot (the lowest line).
  std::vector<double> column_lefts_;
  std::vector<double> column_edges_;
  std::vector<double> column_feet_;
};

Layout::Layout(std::vector<PdfPageLines> pages, const BookRules& rules) : rules_(rules) {
  drop_furniture(pages);
  for (std::size_t p = 0; p < pages.size(); ++p) place_page(std::move(pages[p].lines), p, lines_);
  measure();
}

std::size_t Layout::column_key(const PlacedLine& placed) const {
  for (std::size_t k = 0; k < column_lefts_.size(); ++k) {
    if (std::abs(column_lefts_[k] - placed.column_left) <= kSameLeftShare * placed.line.font_size) return k;
  }
  return column_lefts_.size();
}

void Layout::measure() {
  std::map<long, std::vector<double>> steps, spaces;
  std::vector<std::vector<double>> page_edges;
  std::map<std::pair<std::size_t, int>, std::size_t> key_of_page_column;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    PlacedLine& line = lines_[i];
    const long size = size_key(line.line.font_size);
    if (line.line.space_width > 0) spaces[size].push_back(line.line.space_width);
    if (line.column >= 0) {
      // The lines of a page's column share its place among the document's columns.
      const auto [known, first] = key_of_page_column.try_emplace({line.page, line.column}, 0);
      if (first) {
        known->second = column_key(line);
        if (known->second == column_lefts_.size()) {
          column_lefts_.push_back(line.column_left);
          column_feet_.push_back(0);
          page_edges.emplace_back();
        }
        page_edges[known->second].push_back(line.column_edge);
      }
      line.document_column = known->second;
      column_feet_[known->second] = std::max(column_feet_[known->second], line.line.bottom);
    }
    if (i == 0) continue;
    const PlacedLine& above = lines_[i - 1];
    const double step = line.line.top - above.line.top;
    if (above.page != line.page || above.column != line.column || step <= 0) continue;
    if (size_key(above.line.font_size) != size || step > 3 * line.line.font_size) continue;
    steps[size].push_back(step);
  }
  // The median: most steps between lines of one size lie inside a paragraph. Not so for a size
  // whose lines are one-line paragraphs (headings one after another): its spacing is at most the
  // body's, in shares of the type size (the body is the size with the most steps).
  std::size_t most_steps = 0;
  for (const auto& [size, found] : steps) {
    if (found.size() <= most_steps || size <= 0) continue;
    most_steps = found.size();
    body_size_ = static_cast<double>(size) / 10;
    body_share_ = median_of(found) / body_size_;
  }
  for (auto& [size, found] : steps) {
    spacing_by_size_[size] =
        std::min(median_of(std::move(found)), body_share_ * static_cast<double>(size) / 10);
  }
  for (auto& [size, found] : spaces) space_by_size_[size] = median_of(std::move(found));
  // A column's edge is what its widest lines reach on the pages set alike: the widest of its pages'
  // widest lines, leaving out pages set much wider (a cover in one column).
  for (std::vector<double>& edges : page_edges) {
    const double typical = median_of(edges);
    double widest = typical;
    for (const double edge : edges) {
      if (edge <= kSameSetting * typical) widest = std::max(widest, edge);
    }
    column_edges_.push_back(widest);
  }
}

double Layout::line_spacing(double size) const {
  const auto found = spacing_by_size_.find(size_key(size));
  return found != spacing_by_size_.end() ? found->second : body_share_ * size;
}

double Layout::space_width(double size) const {
  const auto found = space_by_size_.find(size_key(size));
  return found != space_by_size_.end() ? found->second : kSpaceShare * size;
}

// A short page's column is judged by the document's full ones; a page set wider (a cover in
// one column) by its own lines.
double Layout::edge_of(const PlacedLine& placed) const {
  if (placed.column < 0) return placed.column_edge;
  return std::max(placed.column_edge, column_edges_[placed.document_column]);
}

double Layout::foot_of(const PlacedLine& placed) const {
  return placed.column < 0 ? placed.line.bottom : column_feet_[placed.document_column];
}

Layout::Between Layout::between(const PlacedLine& above, const PlacedLine& below, std::string_view issue_line,
                                bool book_open) const {
  const PdfLine& a = above.line;
  const PdfLine& b = below.line;
  if (differs(a.font_size, b.font_size)) return Between::NewParagraph;
  const double spacing = line_spacing(a.font_size);
  const bool same_flow = above.page == below.page && above.column == below.column && b.top > a.top;
  if (same_flow && b.top - a.top > spacing * (1 + kParagraphGapShare)) return Between::NewParagraph;
  // A column or page ends: the paragraph ended with it when the column had room for another
  // line, when the next line opens a book, or when the line there is a heading's.
  if (!same_flow && (foot_of(above) - a.bottom > kRoomLeftShare * spacing || rules_.opens_book({b.text}) ||
                     differs(a.font_size, body_size_))) {
    return Between::NewParagraph;
  }
  // A line ending in a hyphen was broken there by the layout ("daugh-", "Jean-", "3-"). A word
  // that goes on in small letters ("Ash-" and "by Cross") is one word, whatever its second part
  // looks like.
  if (ends_in_hyphen(a.text)) {
    if (is_small_letter(b.text.front()) || !book_open || !rules_.begins_own_line(b.text))
      return Between::Join;
  }
  // Before its number a book's first line may wrap anywhere, also before the number itself.
  if (book_open && rules_.begins_own_line(b.text)) return Between::NewLine;
  const bool next_word_fits = a.right + space_width(a.font_size) + b.first_word_width <= edge_of(above);
  if (!next_word_fits) return Between::Join;
  // The line that repeats a book's number ends the book, also where a column ends with it.
  if (!same_flow && rules_.begins_with_book_number(issue_line)) return Between::NewParagraph;
  return Between::NewLine;
}

// Joins the next line of the layout to the line of the issue being put together.
void join(std::string& line, const std::string& next) {
  const std::size_t size = line.size();
  if (ends_in_hyphen(line)) {
    // A word broken at its hyphen: whole again, the hyphen kept unless the word goes on in
    // small letters ("daugh-" and "ter", but "Jean-" and "Paul", "3-" and "6").
    if (is_letter_byte(line[size - 2]) && !next.empty() && is_small_letter(next.front())) line.pop_back();
    line += next;
    return;
  }
  line += ' ';
  line += next;
}

std::vector<TextParagraph> Layout::paragraphs() {
  std::vector<TextParagraph> paragraphs;
  std::vector<std::string> issue_lines;
  std::string line;
  const auto end_paragraph = [&]() {
    if (!line.empty()) issue_lines.push_back(std::move(line));
    line.clear();
    if (issue_lines.empty()) return;
    TextParagraph paragraph;
    for (const std::string& text : issue_lines) {
      for (std::string& wrapped : wrap_line(text)) paragraph.lines.push_back(std::move(wrapped));
    }
    paragraphs.push_back(std::move(paragraph));
    issue_lines.clear();
  };
  bool book_open = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& text = lines_[i].line.text;
    if (i == 0) {
      line = text;
      continue;
    }
    if (!book_open) {
      issue_lines.push_back(std::move(line));
      book_open = rules_.opens_book(issue_lines);
      line = std::move(issue_lines.back());
      issue_lines.pop_back();
    }
    const Between what = between(lines_[i - 1], lines_[i], line, book_open);
    if (what == Between::NewParagraph) book_open = false;
    switch (what) {
      case Between::Join:
        join(line, text);
        break;
      case Between::NewLine:
        issue_lines.push_back(std::move(line));
        line = text;
        break;
      case Between::NewParagraph:
        end_paragraph();
        line = text;
        break;
    }
  }
  end_paragraph();
  return paragraphs;
}

}  // namespace

std::vector<TextParagraph> paragraphs_of_pages(std::vector<PdfPageLines> pages, const BookRules& rules) {
  return Layout(std::move(pages), rules).paragraphs();
}

}  // namespace qvl
