#include "formats/web_page.h"

#include <gumbo.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/nesting_guard.h"
#include "formats/page_walker.h"

namespace qvl {
namespace {

// Puts the blocks together into paragraphs: a book's blocks into one.
class BookGrouping {
 public:
  // Takes the page's lines over.
  BookGrouping(PageLayout& page, const BookRules& rules);
  std::vector<TextParagraph> paragraphs();

 private:
  int count_in(const std::vector<int>& before, const PageElement& element) const {
    return before[static_cast<std::size_t>(element.end_block)] -
           before[static_cast<std::size_t>(element.first_block)];
  }
  const PageElement& element(int index) const { return elements_[static_cast<std::size_t>(index)]; }
  // The element that holds the one book block `i` opens, or -1.
  int holder_of(int i) const;
  // Where the blocks joining the book that block `i` opens end: at the next book or heading,
  // an empty line, the end of the element around the block, or after the repeated number.
  int end_of_joined_book(int i) const;
  // Where the book that block `i` opens in element `holder` ends: with it, or at an empty line.
  int end_of_held_book(int i, int holder) const;
  bool ends_join(int i) const {
    const auto at = static_cast<std::size_t>(i);
    return heading_[at] || opens_[at] || parted_[at];
  }
  // The table row whose first block is `i` and that holds no book nor heading, or -1.
  int plain_row_at(int i) const;
  TextParagraph joined(int first, int end, bool one_line);

  const std::vector<PageElement>& elements_;
  std::vector<std::vector<std::string>> lines_;
  std::vector<bool> heading_;
  std::vector<bool> parted_;  // an empty line stands before the block: nothing joins across it
  std::vector<bool> opens_;
  // The block's last line (as the page has it, before wrapping) begins with a book number: it
  // repeats the number of the book it ends.
  std::vector<bool> closes_;
  std::vector<int> elements_of_;
  // Books and headings among the blocks before block i.
  std::vector<int> opens_before_;
  std::vector<int> headings_before_;
};

BookGrouping::BookGrouping(PageLayout& page, const BookRules& rules) : elements_(page.elements) {
  const std::size_t n = page.blocks.size();
  opens_before_.assign(n + 1, 0);
  headings_before_.assign(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    PageBlock& block = page.blocks[i];
    lines_.push_back(std::move(block.lines));
    heading_.push_back(block.heading);
    parted_.push_back(block.after_empty_line);
    opens_.push_back(!block.heading && rules.opens_book(lines_.back()));
    closes_.push_back(!block.heading && rules.begins_with_book_number(lines_.back()[block.last_line_at]));
    elements_of_.push_back(block.element);
    opens_before_[i + 1] = opens_before_[i] + (opens_.back() ? 1 : 0);
    headings_before_[i + 1] = headings_before_[i] + (block.heading ? 1 : 0);
  }
}

int BookGrouping::holder_of(int i) const {
  for (int e = elements_of_[static_cast<std::size_t>(i)]; e >= 0; e = element(e).parent) {
    const PageElement& candidate = element(e);
    if (candidate.end_block - candidate.first_block < 2) continue;
    const bool holds_one_book = candidate.first_block == i && count_in(opens_before_, candidate) == 1 &&
                                count_in(headings_before_, candidate) == 0;
    return holds_one_book ? e : -1;
  }
  return -1;
}

int BookGrouping::end_of_joined_book(int i) const {
  const int own = elements_of_[static_cast<std::size_t>(i)];
  const int around = own >= 0 ? element(own).parent : -1;
  const int limit = around >= 0 ? element(around).end_block : static_cast<int>(lines_.size());
  int end = i + 1;
  if (closes_[static_cast<std::size_t>(i)]) return end;
  while (end < limit && !ends_join(end)) {
    // The line that repeats the book's number is the book's last.
    if (closes_[static_cast<std::size_t>(end++)]) break;
  }
  return end;
}

int BookGrouping::end_of_held_book(int i, int holder) const {
  int end = i + 1;
  while (end < element(holder).end_block && !parted_[static_cast<std::size_t>(end)]) ++end;
  return end;
}

int BookGrouping::plain_row_at(int i) const {
  for (int e = elements_of_[static_cast<std::size_t>(i)]; e >= 0; e = element(e).parent) {
    const PageElement& candidate = element(e);
    if (!candidate.row) continue;
    const bool plain = candidate.first_block == i && count_in(opens_before_, candidate) == 0 &&
                       count_in(headings_before_, candidate) == 0;
    return plain ? e : -1;
  }
  return -1;
}

TextParagraph BookGrouping::joined(int first, int end, bool one_line) {
  TextParagraph paragraph;
  paragraph.heading = heading_[static_cast<std::size_t>(first)];
  std::string line;
  for (int i = first; i < end; ++i) {
    for (std::string& text : lines_[static_cast<std::size_t>(i)]) {
      if (one_line) {
        line += (line.empty() ? "" : " ") + text;
      } else {
        paragraph.lines.push_back(std::move(text));
      }
    }
  }
  if (one_line) paragraph.lines = wrap_line(line);
  return paragraph;
}

std::vector<TextParagraph> BookGrouping::paragraphs() {
  std::vector<TextParagraph> paragraphs;
  const int n = static_cast<int>(lines_.size());
  for (int i = 0; i < n;) {
    int end = i + 1;
    bool one_line = false;
    if (opens_[static_cast<std::size_t>(i)]) {
      const int holder = holder_of(i);
      end = holder >= 0 ? end_of_held_book(i, holder) : end_of_joined_book(i);
    } else if (!heading_[static_cast<std::size_t>(i)]) {
      if (const int row = plain_row_at(i); row >= 0) {
        end = element(row).end_block;
        one_line = true;
      }
    }
    paragraphs.push_back(joined(i, end, one_line));
    i = end;
  }
  return paragraphs;
}

struct GumboOutputDeleter {
  void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

}  // namespace

std::vector<TextParagraph> web_page_paragraphs(std::string_view html, const BookRules& rules,
                                               std::string& problem) {
  problem.clear();
  if (estimated_nesting_work(html) > kMostNestingWork) {
    problem = "its elements nest too deeply to be a catalogue page";
    return {};
  }
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;  // the parser's error list is not read: recording it costs time and memory
  std::unique_ptr<GumboOutput, GumboOutputDeleter> output(
      gumbo_parse_with_options(&options, html.data(), html.size()));
  if (!output) {
    problem = "the HTML parser could not read it";
    return {};
  }
  PageLayout page = lay_out_page(*output->document);
  output.reset();  // the tree is the largest thing held: gone before the text is put together
  std::vector<TextParagraph> paragraphs = BookGrouping(page, rules).paragraphs();
  if (paragraphs.empty()) problem = "the page holds no text";
  return paragraphs;
}

Conversion web_page_text(std::string_view html, const BookRules& rules) {
  Conversion conversion;
  const std::vector<TextParagraph> paragraphs = web_page_paragraphs(html, rules, conversion.problem);
  CatalogTextWriter writer;
  for (const TextParagraph& paragraph : paragraphs) writer.add(paragraph);
  conversion.text = writer.take();
  return conversion;
}

}  // namespace qvl