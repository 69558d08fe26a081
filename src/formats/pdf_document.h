// A catalogue published as a PDF (the large-print edition), read through poppler's C++ library:
// the words of each page with their places, laid out again as the catalogue's paragraphs by
// pdf_layout. Up to four threads take the words out of the pages at once, each through a
// document of its own; they are joined before anything returns.
//
// Refused, with the reason: a file poppler cannot open (damaged, or no PDF), one locked with a
// password, one without pages, one whose pages hold no text (scanned pictures of pages), and one
// holding more than kMostPdfTextBytes of text. Poppler's own complaints about a damaged file
// (which it writes to standard error) are silenced: the full-screen terminal must not get them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/book_rules.h"
#include "formats/catalog_text.h"
#include "formats/conversion.h"
#include "formats/pdf_layout.h"

namespace qvl {

// A PDF's text is held whole while it is laid out: more than this is refused.
inline constexpr std::size_t kMostPdfTextBytes = std::size_t{64} << 20;

// The lines of every page, or none with `problem` saying why the file cannot be read. `bytes`
// must stay as they are meanwhile. `readers`: how many threads read the pages (0: as many as
// are worth it for the pages there are, at most four); the lines are the same whatever it is.
// `most_pages`: the first pages alone (0: every page), as the shelf lists an issue by its header.
std::vector<PdfPageLines> pdf_page_lines(std::string_view bytes, std::string& problem, int readers = 0,
                                         int most_pages = 0);

// The PDF as the catalogue's text form; `most_pages` as above.
Conversion pdf_text(std::string_view bytes, const BookRules& rules, int most_pages = 0);

}  // namespace qvl
