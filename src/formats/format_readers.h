// The web page and PDF readers as the program reaches them: each built as a module of its own
// (web-page-reader.so links the HTML parser, pdf-reader.so poppler), loaded through the Modules
// seam the first time a file of its format is opened, so that a text catalogue's session never
// maps nor relocates their libraries. The tests and benchmarks, which link the readers, hand
// them over through a Modules of their own (formats/linked_readers.h).
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "formats/book_rules.h"
#include "formats/conversion.h"
#include "formats/source_format.h"
#include "seams/modules.h"

namespace qvl {

// What a reader's module hands out under kFormatReaderSymbol: the qvl version it was built with
// (a module of another version is refused, as its types may differ) and its conversion; the
// web page reader fills `web_page_text`, the PDF reader `pdf_text` (as formats/web_page.h and
// formats/pdf_document.h declare them).
struct FormatReader {
  const char* built_for = nullptr;
  Conversion (*web_page_text)(std::string_view html, const BookRules& rules) = nullptr;
  Conversion (*pdf_text)(std::string_view bytes, const BookRules& rules, int most_pages) = nullptr;
};

// The name of the module's `const FormatReader` (the number changes with FormatReader).
inline constexpr char kFormatReaderSymbol[] = "qvl_format_reader_1";
inline constexpr char kWebPageReaderFile[] = "web-page-reader.so";
inline constexpr char kPdfReaderFile[] = "pdf-reader.so";

// The module file of a format's reader.
std::string_view reader_file_of(SourceFormat format);

// The readers of one run: each module is looked for once, the first time a file of its format
// is opened, and its answer (the reader, or why there is none) kept for the run. Safe to use
// from several threads at once (the shelf lists its issues so).
class FormatReaders {
 public:
  explicit FormatReaders(Modules& modules) : modules_(modules) {}
  // The reader of `format` (WebPage or Pdf), or null with `problem` set to the end of the
  // sentence "FILE can't be read: ...": which reader is missing, and where it was looked for.
  const FormatReader* reader(SourceFormat format, std::string& problem);

 private:
  struct Loaded {
    bool looked = false;
    const FormatReader* reader = nullptr;
    std::string problem;
  };
  Loaded& loaded_for(SourceFormat format) { return format == SourceFormat::Pdf ? pdf_ : web_page_; }

  Modules& modules_;
  std::mutex mutex_;
  Loaded web_page_;
  Loaded pdf_;
};

}  // namespace qvl
