// The readers for a program that links them in (the tests, benchmarks and fuzz targets), handed
// out through the Modules seam under their modules' names, as the qvl program's loaded modules
// would hand them out. The qvl program itself links none of this.
#pragma once

#include "formats/format_readers.h"
#include "seams/modules.h"

namespace qvl {

// web-page-reader.so and pdf-reader.so as the linked readers; any other module is missing.
Modules& linked_modules();

// The readers over linked_modules(), for callers that need no others.
FormatReaders& linked_format_readers();

}  // namespace qvl
