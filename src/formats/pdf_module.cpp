// The PDF reader's module (pdf-reader.so): its one entry, which the program looks up when it
// first opens a PDF.
#include "formats/format_readers.h"
#include "formats/pdf_document.h"
#include "product.h"

extern "C" [[gnu::visibility("default")]] const qvl::FormatReader qvl_format_reader_1{
    .built_for = qvl::product::kVersionNumber, .pdf_text = &qvl::pdf_text};
