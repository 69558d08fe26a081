// The text form that a web page or a PDF becomes: paragraphs of lines, written as the library's
// text catalogues are, so that one line reader and one parser read every format. Lines are
// wrapped at kCatalogTextWidth characters, as a browser's "Save page as text" wraps them, so
// the three forms of one issue give the same lines, and every line fits a screen row whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvl {

// The widest line of the text form, in characters (UTF-8 code points).
inline constexpr std::size_t kCatalogTextWidth = 72;

// One paragraph: a heading, or lines that the parser takes together (a book, a news item).
struct TextParagraph {
  std::vector<std::string> lines;
  bool heading = false;
};

// Collects text a piece at a time into one line, as a browser lays out running text: any run of
// white space (ASCII white space, no-break and other Unicode spaces) is one space, none at the
// start or the end; control characters, soft hyphens, zero-width spaces and byte order marks are
// dropped. Text must be valid UTF-8.
class LineBuilder {
 public:
  void add(std::string_view utf8);
  // A space between two pieces (a table cell's end), folded like any other.
  void add_space() { space_pending_ = !line_.empty(); }
  bool empty() const { return line_.empty(); }
  // The line so far, and the builder empty again.
  std::string take();

 private:
  std::string line_;
  bool space_pending_ = false;
};

// Drops what a line of the text form must not hold (control characters, among them the CR, LF
// and Ctrl-Z that would end a line or the file), keeping runs of spaces as they are.
std::string without_controls(std::string_view utf8);

// `line` cut at spaces into lines of at most `width` characters; a word longer than that stands
// alone on its line, whole. Spaces around the cuts are dropped. An empty line gives none.
std::vector<std::string> wrap_line(std::string_view line, std::size_t width = kCatalogTextWidth);

// Writes paragraphs as a text catalogue: their lines, LF-ended, each paragraph followed by a
// blank line (so the last one is read too). Empty lines inside a paragraph are left out.
class CatalogTextWriter {
 public:
  void add(const TextParagraph& paragraph);
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace qvl
