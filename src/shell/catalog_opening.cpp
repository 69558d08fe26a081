#include "shell/catalog_opening.h"

#include "shell/catalog_source.h"

namespace qvl {

IssueSource open_catalog_file(FileSystem& fs, const std::string& path, IssueReading reading,
                              FormatReaders& readers) {
  IssueSource source;
  const EntryType type = fs.type_of(path);
  if (type == EntryType::Other || type == EntryType::Directory) {
    source.regular = false;
    return source;
  }
  // A web page or a PDF is read through its text form (for its header: its head alone).
  CatalogSource opened = reading == IssueReading::Whole ? open_catalog_source(fs, path, readers)
                                                        : open_catalog_head(fs, path, readers);
  source.file = std::move(opened.file);
  source.problem = std::move(opened.problem);
  source.text_form = opened.format != SourceFormat::Text;
  // A name that is not there is "not found"; any other failure (a loop of symbolic links, a
  // directory that cannot be searched, a PDF locked with a password) gives its reason.
  const std::error_code& error = opened.open_error;
  source.missing = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
  return source;
}

std::string not_opened(const std::string& path, const IssueSource& source) {
  if (!source.regular) return path + " is not a regular file";
  if (source.missing) return path + " not found";
  return path + " can't be read: " + source.problem;
}

}  // namespace qvl
