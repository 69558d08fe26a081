// Opening a catalogue file: the one way qvl does it, for the file named on the command line and
// for each file of a folder named there (the shelf gets this as its IssueOpener). A FIFO or a
// device is refused from its type alone, never opened: it could keep qvl waiting or feed it
// without end.
#pragma once

#include <string>

#include "formats/format_readers.h"
#include "formats/linked_readers.h"
#include "seams/filesystem.h"
#include "shelf/issue_source.h"

namespace qvl {

// Safe to call from several threads at once (it opens through the file seam and the readers
// alone). A web page or PDF is read by its reader from `readers` (left out only by a program
// that links the readers in, as shell/catalog_source.h says).
IssueSource open_catalog_file(FileSystem& fs, const std::string& path, IssueReading reading,
                              FormatReaders& readers = linked_format_readers());

// Why the catalogue at `path` was not opened, as qvl says it: "PATH not found", "PATH is not a
// regular file", "PATH can't be read: REASON".
std::string not_opened(const std::string& path, const IssueSource& source);

}  // namespace qvl
