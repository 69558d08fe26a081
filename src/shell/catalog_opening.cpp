#include "shell/catalog_opening.h"

namespace qvl {

IssueSource open_catalog_file(FileSystem& fs, const std::string& path, IssueReading) {
  IssueSource source;
  const EntryType type = fs.type_of(path);
  if (type == EntryType::Other || type == EntryType::Directory) {
    source.regular = false;
    return source;
  }
  std::error_code error;
  source.file = fs.open_read(path, error);
  if (!source.file) {
    // A name that is not there is "not found"; any other failure (a loop of symbolic links, a
    // directory that cannot be searched) gives its reason.
    source.missing = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    source.problem = error.message();
  }
  return source;
}

std::string not_opened(const std::string& path, const IssueSource& source) {
  if (!source.regular) return path + " is not a regular file";
  if (source.missing) return path + " not found";
  return path + " can't be read: " + source.problem;
}

}  // namespace qvl
