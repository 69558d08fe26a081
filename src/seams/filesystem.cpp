/*
 * Turns qvl's own file failures into std::error_code values with readable texts, and reads a small
 * file whole through the FileSystem seam.
 */
#include "seams/filesystem.h"

namespace qvl {
namespace {

class FileErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "qvl-file"; }
  std::string message(int value) const override {
    switch (static_cast<FileError>(value)) {
      case FileError::NoReader:
        return "no reader";
      case FileError::LockBusy:
        return "another copy of qvl is saving";
      case FileError::WrittenMeanwhile:
        return "another program wrote to it meanwhile";
      case FileError::SentOn:
        return "what was written has been passed on";
    }
    return "unknown failure";
  }
};

}  // namespace

const std::error_category& file_error_category() {
  // One shared instance, because std::error_code compares categories by their address: a second
  // object would make equal errors differ.
  static const FileErrorCategory category;
  return category;
}

std::optional<std::string> read_whole_file(FileSystem& fs, const std::string& path, std::error_code& error) {
  auto file = fs.open_read(path, error);
  if (!file) return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    const std::size_t got = file->read(buffer, sizeof buffer, error);
    // Checked before the count, so a read failing midway gives nothing rather than the part
    // already gathered.
    if (error) return std::nullopt;
    if (got == 0) break;
    content.append(buffer, got);
  }
  return content;
}

}  // namespace qvl
