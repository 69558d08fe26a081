#include "store/atomic_file.h"

#include <memory>
#include <system_error>

namespace qvl {
namespace {

// Large contents go out in pieces, so no single write has to carry all of it.
constexpr std::size_t kWriteBlock = 64 * 1024;

std::string failure(const std::string& target, const std::error_code& error) {
  return "could not save " + target + ": " + error.message();
}

bool write_all(OutputFile& file, std::string_view content, std::error_code& error) {
  while (!content.empty()) {
    const std::string_view piece = content.substr(0, kWriteBlock);
    if (!file.write(piece, error)) return false;
    content.remove_prefix(piece.size());
  }
  return true;
}

// Writes, flushes, syncs and closes the temporary file; the old file's permission bits follow.
bool fill_temp(FileSystem& fs, std::unique_ptr<OutputFile> file, const std::string& temp,
               const std::string& target, std::string_view content, std::error_code& error) {
  if (!write_all(*file, content, error) || !file->flush(error) || !file->sync(error)) return false;
  const bool closed = file->close(error);
  file.reset();
  if (!closed) return false;
  if (const std::optional<unsigned> mode = fs.permissions(target)) {
    if (!fs.set_permissions(temp, *mode, error)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> replace_file(FileSystem& fs, const std::string& directory,
                                        const std::string& name, std::string_view content) {
  const std::string target = directory + name;
  const std::string temp = directory + std::string(kTempFileName);

  std::error_code error;
  std::unique_ptr<OutputFile> file = fs.create_exclusive_temp(temp, error);
  // Nothing was created, so there is nothing to remove (and whatever stands at that name, a
  // symbolic link say, is not ours to touch).
  if (!file) return failure(target, error);

  if (!fill_temp(fs, std::move(file), temp, target, content, error) ||
      !fs.rename(temp, target, error)) {
    std::error_code ignored;
    fs.remove(temp, ignored);
    return failure(target, error);
  }

  // The new content is in place; only its durability across a crash is in doubt.
  if (!fs.sync_directory(directory, error)) {
    return "saved " + target + ", but could not make it safe on disk: " + error.message();
  }
  return std::nullopt;
}

}  // namespace qvl
