// A catalogue published as a web page, read through an HTML5 parser (gumbo) into the catalogue's
// text form.
//
// What the page becomes: headings are paragraphs of their own; paragraphs, list items, table
// cells, definition terms and the like are blocks, and a <br> (or a line end inside <pre>) ends a
// line of one, two in a row a block; link text is kept and addresses dropped; character
// references are decoded; scripts, styles, forms' controls, images, the page's navigation and its
// own header and footer (not those of an article or section) and anything hidden are dropped.
// Text is folded as a browser lays it out (one space for any run of white space) and lines are
// wrapped at kCatalogTextWidth, except those of <pre>, which keep their spaces.
//
// A book is one paragraph even when the page splits it into several blocks. Where an element
// holds one book (its first block opens a book, it holds no other and no heading), its blocks are
// the book. Otherwise the blocks after a block that opens a book join it, up to the next book,
// heading or the end of the element around it, and at most up to a block that begins with a book
// number (the line that repeats the book's number ends it). No book reaches across an empty line
// (two breaks in a row), which parts paragraphs in the text a browser saves too. A table row that holds no
// book is one line of its cells. Every other block is a paragraph of its own. BookRules say which blocks open
// a book.
//
// A page cut short (a download that stopped) is read up to the cut. The page must be UTF-8 (a
// byte that is not stands for U+FFFD).
#pragma once

#include <string_view>
#include <vector>

#include "formats/book_rules.h"
#include "formats/catalog_text.h"
#include "formats/conversion.h"

namespace qvl {

// The page's paragraphs, or none with `problem` saying why it cannot be read.
std::vector<TextParagraph> web_page_paragraphs(std::string_view html, const BookRules& rules,
                                               std::string& problem);

// The page as the catalogue's text form.
Conversion web_page_text(std::string_view html, const BookRules& rules);

}  // namespace qvl
