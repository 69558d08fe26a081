// A parsed web page laid out as blocks of text (what web_page.h says a page becomes), with the
// block elements that hold them, for the web page reader to put together into paragraphs.
#pragma once

#include <gumbo.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qvl {

// One block of the page: its lines as the text form has them (wrapped, a heading's as one line).
struct PageBlock {
  std::vector<std::string> lines;
  std::size_t last_line_at = 0;  // where the block's last line, as the page has it, begins
  bool heading = false;
  bool preformatted = false;
  bool after_empty_line =
      false;         // two breaks in a row, or an empty line of <pre>, part it from the block before
  int element = -1;  // the innermost block element around it
};

// A block element: where it lies among the blocks, [first_block, end_block).
struct PageElement {
  int parent = -1;
  int first_block = 0;
  int end_block = 0;
  bool row = false;
};

struct PageLayout {
  std::vector<PageBlock> blocks;  // in the page's order
  std::vector<PageElement> elements;
};

// Walks the parsed page without recursion (a page may nest deeply).
PageLayout lay_out_page(const GumboNode& root);

}  // namespace qvl
