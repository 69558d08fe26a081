#include "store/atomic_file.h"

#include <memory>
#include <system_error>

namespace qvl {
namespace {

// Large contents go out in pieces, so no single write has to carry all of it.
constexpr std::size_t kWriteBlock = 64 * 1024;
// Names tried before a save gives up when each is taken (by files left from crashed saves).
constexpr int kTempNameTries = 100;

std::string failure(const std::string& target, const std::error_code& error) {
  return std::string(kCouldNotSave) + target + ": " + error.message();
}

std::string directory_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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

// A new file of this save's own in `directory`; its name goes to `temp`. A name already taken,
// by whatever, is passed over, never opened.
std::unique_ptr<OutputFile> create_temp(FileSystem& fs, const std::string& directory, std::string& temp,
                                        std::error_code& error) {
  const std::string stem = directory + std::string(kTempFilePrefix);
  for (int tries = 0; tries < kTempNameTries; ++tries) {
    temp = stem + fs.temporary_tag();
    error.clear();
    std::unique_ptr<OutputFile> file = fs.create_new(temp, error);
    if (file || error != std::errc::file_exists) return file;
  }
  return nullptr;
}

// A save under way: the file as the user knows it, the file replaced (what a symbolic link
// names, beside which the new one is written) and the lock held beside that file.
struct Save {
  std::string shown;
  std::string target;
  std::unique_ptr<FileLock> lock;
};

// Follows a link at `shown` and takes the lock of the directory the file is replaced in.
std::optional<std::string> begin_save(FileSystem& fs, const std::string& shown,
                                      std::chrono::milliseconds wait, Save& save) {
  save.shown = shown;
  std::error_code error;
  const std::optional<std::string> target = fs.link_target(shown, error);
  if (!target) return failure(shown, error);
  save.target = *target;
  save.lock = fs.lock(directory_part(save.target) + std::string(kLockFileName), wait, error);
  if (!save.lock) return failure(shown, error);
  return std::nullopt;
}

// The save itself, with the lock held.
std::optional<std::string> replace_locked(FileSystem& fs, const Save& save, std::string_view content) {
  const std::string& shown = save.shown;
  const std::string& target = save.target;
  const std::string target_directory = directory_part(target);
  std::error_code error;
  std::string temp;
  std::unique_ptr<OutputFile> file = create_temp(fs, target_directory, temp, error);
  // Nothing was created, so there is nothing to remove (and whatever stands at that name is not
  // ours to touch).
  if (!file) return failure(shown, error);

  if (!fill_temp(fs, std::move(file), temp, target, content, error) || !fs.rename(temp, target, error)) {
    std::error_code ignored;
    fs.remove(temp, ignored);
    return failure(shown, error);
  }

  // The new content is in place; only its durability across a crash is in doubt.
  if (!fs.sync_directory(target_directory, error)) {
    return "saved " + shown + ", but could not make it safe on disk: " + error.message();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> replace_file(FileSystem& fs, const std::string& directory, const std::string& name,
                                        std::string_view content) {
  Save save;
  if (auto refused = begin_save(fs, directory + name, kLockWait, save)) return refused;
  return replace_locked(fs, save, content);
}

std::optional<std::string> update_file(FileSystem& fs, const std::string& directory, const std::string& name,
                                       WhenMissing missing,
                                       const std::function<std::string(std::string_view)>& rewrite,
                                       std::chrono::milliseconds lock_wait) {
  Save save;
  if (auto refused = begin_save(fs, directory + name, lock_wait, save)) return refused;

  std::string old_content;
  if (missing == WhenMissing::Fail || fs.type_of(save.target) != EntryType::Missing) {
    // What the file holds besides this save's part (another catalogue's bookmarks, the other
    // sections) lives only there: when it cannot be read, nothing is written.
    std::error_code error;
    std::optional<std::string> read = read_whole_file(fs, save.target, error);
    if (!read) return failure(save.shown, error);
    old_content = std::move(*read);
  }
  return replace_locked(fs, save, rewrite(old_content));
}

}  // namespace qvl
