// How the words of a PDF's pages become the catalogue's paragraphs: lines from the words' places
// on the page, the running heads and page numbers dropped, the columns read one after another,
// the lines of a paragraph found by their spacing, and the lines the layout wrapped joined again
// into the lines the issue was written in (a word hyphenated at a line end whole again), to be
// wrapped at kCatalogTextWidth like every text form. The PDF library's own reading order is not
// used: on a page whose columns end in headings it reads blocks of one column after the other.
//
// The rules, with places in points from the page's top left corner:
// - Words whose middles lie within half a word's height of each other stand in one row; a row
//   is cut into lines where the gap between two words is wider than the type size (a gutter).
// - Page furniture: the top and the bottom row of a page is dropped when it is a page number
//   alone ("12", "Page 12", "- 12 -", "12 of 40", "xii"), or when, with its digits left out, it
//   begins or ends like the row at the same height (within 2 points) of another page, over at
//   least 12 characters, or is the same.
// - Columns: the stretches across the page that few lines cover (at most one in twenty, and at
//   least half the type size wide) part it into columns; a line that crosses such a gutter spans
//   the columns. A page is read band by band between its spanning lines, each band column by
//   column from the left, each column from the top.
// - A paragraph ends where the gap to the next line is wider than the paragraph's line spacing
//   by a third of a line, where the type size changes (a heading), and at a column's or page's
//   end when that column ended early (a line's room left at its foot), when the line there is
//   set in another size than the body's (a heading), when the next line opens a book, or when
//   the line ended there repeats a book's number.
// - Within a paragraph a line was wrapped by the layout, and is joined to the next, when the
//   next line's first word would not have fitted after it in its column (at the column's edge:
//   the widest line of the column on this page, or on the document's pages whose column begins
//   at the same place, whichever is wider; a page's columns are as wide as its widest, as far as
//   the next one leaves room); a line that BookRules::begins_own_line (a repeated
//   book number, an author's "by", a narrator's line) always begins a line, unless the line
//   before ends in a hyphen and it goes on in small letters ("Ash-" and "by Cross"). A line
//   ending in a hyphen after a letter or a digit is joined to the next: without the hyphen when
//   a letter stands before it and the next begins with a small letter ("daugh-" and "ter"), with
//   it otherwise ("Jean-" and "Paul", "Grades 3-" and "6").
#pragma once

#include <string>
#include <vector>

#include "formats/book_rules.h"
#include "formats/catalog_text.h"

namespace qvl {

// One word of a page as the PDF library hands it out, in any order.
struct PdfWord {
  std::string text;  // UTF-8
  double left = 0, top = 0, right = 0, bottom = 0;
  double font_size = 0;      // the type size; 0 when not known, and the word's height stands for it
  bool space_after = false;  // a space follows it on its line
};

struct PdfLine {
  std::string text;
  double left = 0, top = 0, right = 0, bottom = 0;
  double font_size = 0;         // of its first word (its height when the size is not known)
  double first_word_width = 0;  // of its first word, with any hyphen
  double space_width = 0;       // the narrowest gap between two of its words, 0 for one word
  friend bool operator==(const PdfLine&, const PdfLine&) = default;
};

struct PdfPageLines {
  std::vector<PdfLine> lines;
  friend bool operator==(const PdfPageLines&, const PdfPageLines&) = default;
};

// A page's words as its lines, row by row from the top, each row from the left.
PdfPageLines lines_of_page(const std::vector<PdfWord>& words);

// Every page's lines as paragraphs, furniture dropped and wrapped lines joined (not yet wrapped
// at kCatalogTextWidth). Pages are taken over.
std::vector<TextParagraph> paragraphs_of_pages(std::vector<PdfPageLines> pages, const BookRules& rules);

}  // namespace qvl
