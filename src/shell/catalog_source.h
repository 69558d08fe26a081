// Opens the catalogue named on the command line in its own format: a text catalogue as it is
// read, a web page or a PDF through its text form (formats/), told apart by the file's first
// bytes. The parser then reads all three alike.
#pragma once

#include <memory>
#include <string>

#include "formats/source_format.h"
#include "seams/filesystem.h"

namespace qvl {

struct CatalogSource {
  std::unique_ptr<InputFile> file;  // null when the catalogue cannot be read
  SourceFormat format = SourceFormat::Text;
  std::string problem;  // why not, as the end of "FILE can't be read: ..."
};

// `path` must name a regular file.
CatalogSource open_catalog_source(FileSystem& fs, const std::string& path);

}  // namespace qvl
