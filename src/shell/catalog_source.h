// Opens the catalogue named on the command line in its own format: a text catalogue as it is
// read, a web page or a PDF through its text form (formats/), told apart by the file's first
// bytes. The parser then reads all three alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/book_rules.h"
#include "formats/format_readers.h"
#include "formats/linked_readers.h"
#include "formats/source_format.h"
#include "seams/filesystem.h"

namespace qvl {

struct CatalogSource {
  std::unique_ptr<InputFile> file;  // null when the catalogue cannot be read
  SourceFormat format = SourceFormat::Text;
  std::string problem;         // why not, as the end of "FILE can't be read: ..."
  std::error_code open_error;  // when opening the file failed: why
};

// `path` should name a regular file. A web page or PDF is read by its reader from `readers`; a
// program that links the readers in (a benchmark) may leave them out, the qvl program never
// does (it links none, and so has no linked_format_readers()).
CatalogSource open_catalog_source(FileSystem& fs, const std::string& path,
                                  FormatReaders& readers = linked_format_readers());

// The same for the head of the file alone, enough for its layout and issue header, as the shelf
// lists it: a text catalogue opened as it is (the header reader reads no further than it needs),
// a web page's first kListedWebPageBytes converted, a PDF's first kListedPdfPages pages. Safe to
// call from several threads at once, as open_catalog_source is.
inline constexpr std::uint64_t kListedWebPageBytes = std::uint64_t{64} << 10;
inline constexpr int kListedPdfPages = 2;
CatalogSource open_catalog_head(FileSystem& fs, const std::string& path,
                                FormatReaders& readers = linked_format_readers());

// The parser's rules as the web page and PDF readers ask them (what opens a book, what begins a
// line of its own). A constant: it holds no state.
const BookRules& catalog_book_rules();

}  // namespace qvl
