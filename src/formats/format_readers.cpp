#include "formats/format_readers.h"

#include <cstring>

#include "product.h"

namespace qvl {

std::string_view reader_file_of(SourceFormat format) {
  return format == SourceFormat::Pdf ? kPdfReaderFile : kWebPageReaderFile;
}

namespace {

std::string reader_name_of(SourceFormat format) {
  return format == SourceFormat::Pdf ? "qvl's PDF reader" : "qvl's web page reader";
}

// Why the module's table cannot serve `format`, or nothing when it can. A module of another
// version of qvl may lay out its types otherwise: it is not called at all.
std::string unfit(const FormatReader& reader, SourceFormat format) {
  const std::string file(reader_file_of(format));
  if (reader.built_for == nullptr || std::strcmp(reader.built_for, product::kVersionNumber) != 0) {
    return file + " is of another version of qvl (" + (reader.built_for ? reader.built_for : "unknown") +
           ", not " + product::kVersionNumber + ")";
  }
  const bool reads =
      format == SourceFormat::Pdf ? reader.pdf_text != nullptr : reader.web_page_text != nullptr;
  return reads ? std::string() : file + " does not read this format";
}

}  // namespace

const FormatReader* FormatReaders::reader(SourceFormat format, std::string& problem) {
  const std::lock_guard lock(mutex_);
  Loaded& loaded = loaded_for(format);
  if (!loaded.looked) {
    loaded.looked = true;
    std::string why;
    const auto* found = static_cast<const FormatReader*>(
        modules_.find(std::string(reader_file_of(format)), kFormatReaderSymbol, why));
    if (found != nullptr) why = unfit(*found, format);
    if (why.empty()) {
      loaded.reader = found;
    } else {
      loaded.problem = reader_name_of(format) + " is missing: " + why;
    }
  }
  if (loaded.reader == nullptr) problem = loaded.problem;
  return loaded.reader;
}

}  // namespace qvl
