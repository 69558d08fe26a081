// Opens the catalogue named on the command line in its own format: a text catalogue as it is
// read, a web page or a PDF through its text form (formats/), told apart by the file's first
// bytes. The parser then reads all three alike.
#pragma once

#include <memory>
#include <string>

#include "formats/book_rules.h"
#include "formats/source_format.h"
#include "seams/filesystem.h"

namespace qvl {

struct CatalogSource {
  std::unique_ptr<InputFile> file;  // null when the catalogue cannot be read
  SourceFormat format = SourceFormat::Text;
  std::string problem;  // why not, as the end of "FILE can't be read: ..."
  std::error_code open_error;  // when opening the file failed: why
};

// `path` should name a regular file.
CatalogSource open_catalog_source(FileSystem& fs, const std::string& path);

// The parser's rules as the web page and PDF readers ask them (what opens a book, what begins a
// line of its own). A constant: it holds no state.
const BookRules& catalog_book_rules();

}  // namespace qvl
