// One page of a PDF laid out: its words as lines, its running head and foot, its columns and the
// order they are read in (the rules are pdf_layout.h's). pdf_layout puts the pages' lines
// together into the paragraphs.
#pragma once

#include <cstddef>
#include <vector>

#include "formats/pdf_layout.h"

namespace qvl {

// A line in the order the issue is read, with the column it stands in.
struct PlacedLine {
  PdfLine line;
  std::size_t page = 0;
  int column = -1;                  // its column on its page; -1 for a line across the columns
  std::size_t document_column = 0;  // which of the document's columns that is (see Layout)
  double column_left = 0;
  double column_edge = 0;  // how far the column's widest line on this page reaches
};

// Drops each page's running head and foot: its top and bottom row, when that is a page number
// alone, or when another page has a row like it at the same height.
void drop_furniture(std::vector<PdfPageLines>& pages);

// Appends the lines of page `page` to `placed` in the order they are read: band by band between
// the lines that span its columns, each band column by column from the left, each column from
// the top; each line with its column, where the column begins and how far its widest line
// reaches.
void place_page(std::vector<PdfLine> lines, std::size_t page, std::vector<PlacedLine>& placed);

}  // namespace qvl
