/*
 * FormatReaders asks for a module by file name and symbol and gets one of two constant tables, so
 * its version and format checks run here too.
 */
#include "formats/linked_readers.h"

#include "formats/pdf_document.h"
#include "formats/web_page.h"
#include "product.h"

namespace qvl {
namespace {

// The conversion left out stays null, by which a reader is refused for the other format.
constexpr FormatReader kLinkedWebPageReader{.built_for = product::kVersionNumber,
                                            .web_page_text = &web_page_text};
constexpr FormatReader kLinkedPdfReader{.built_for = product::kVersionNumber, .pdf_text = &pdf_text};

class LinkedModules final : public Modules {
 public:
  const void* find(const std::string& file_name, const std::string& symbol, std::string& problem) override {
    if (symbol != kFormatReaderSymbol) {
      problem = file_name + " has no " + symbol;
      return nullptr;
    }
    if (file_name == kWebPageReaderFile) return &kLinkedWebPageReader;
    if (file_name == kPdfReaderFile) return &kLinkedPdfReader;
    problem = "no " + file_name + " is linked in";
    return nullptr;
  }
};

}  // namespace

Modules& linked_modules() {
  static LinkedModules modules;
  return modules;
}

FormatReaders& linked_format_readers() {
  // linked_modules() finishes its static first, so it outlives the readers that refer to it.
  static FormatReaders readers(linked_modules());
  return readers;
}

}  // namespace qvl
