// The web page reader's module (web-page-reader.so): its one entry, which the program looks up
// when it first opens a web page.
#include "formats/format_readers.h"
#include "formats/web_page.h"
#include "product.h"

extern "C" [[gnu::visibility("default")]] const qvl::FormatReader qvl_format_reader_1{
    .built_for = qvl::product::kVersionNumber, .web_page_text = &qvl::web_page_text};
