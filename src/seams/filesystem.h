// The file seam. Every file qvl reads or writes goes through it, so tests can make any step fail.
// Relative paths are relative to the working directory the file system was made for.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qvl {

// What tells one version of an open file from another: when any part differs, the bytes may
// have changed since they were read.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // last modification
  std::int64_t changed_ns = 0;   // last status change

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file opened for reading. read() returns the number of bytes read, 0 at the end of the file.
class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual std::size_t read(char* buffer, std::size_t size, std::error_code& error) = 0;
  virtual bool rewind(std::error_code& error) = 0;
  // Moves to byte `offset` from the start, so the next read begins there. A file that cannot
  // seek says so by returning false; the reader then only rewinds.
  virtual bool seek(std::uint64_t /*offset*/, std::error_code& error) {
    error = std::make_error_code(std::errc::operation_not_supported);
    return false;
  }
  // The identity of the open file (not of whatever its path names now); nothing when unknown,
  // which makes every position remembered in it unusable.
  virtual std::optional<FileIdentity> identity() const { return std::nullopt; }
};

// A file opened for writing. Each step reports failure through `error` and returns false.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual bool write(std::string_view bytes, std::error_code& error) = 0;
  virtual bool flush(std::error_code& error) = 0;
  virtual bool sync(std::error_code& error) = 0;
  virtual bool close(std::error_code& error) = 0;
  // Takes out again what write() put in the file, after a failed write, flush, sync or close
  // (a failed close keeps what this needs). True when the file now holds nothing of what was
  // written: nothing was, or it was cut off. Only a regular file is cut, and only back to where
  // its first written byte landed, and only while what was written is still the file's end:
  // otherwise false with FileError::WrittenMeanwhile (another program wrote after or among the
  // bytes) or FileError::SentOn (a FIFO or a device passed them on), or the cut's own error.
  virtual bool cut_back(std::error_code& error) = 0;
};

enum class EntryType { Missing, Regular, Directory, Other };

// An advisory lock held on a file; let go when the object is destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// Failures of qvl's own that no errno names well.
enum class FileError {
  NoReader = 1,      // a FIFO that nobody reads
  LockBusy,          // another holder kept the lock for the whole wait
  WrittenMeanwhile,  // another program wrote to the file while qvl did
  SentOn,            // a FIFO or device passed the bytes on: they cannot be taken back
};
const std::error_category& file_error_category();
inline std::error_code make_error_code(FileError e) { return {static_cast<int>(e), file_error_category()}; }

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual std::string current_directory() const = 0;
  virtual EntryType type_of(const std::string& path) const = 0;
  // Names in a directory, or nothing when it cannot be listed.
  virtual std::optional<std::vector<std::string>> list_directory(const std::string& path) const = 0;

  // Safe to call from several threads at once, and so are the files it opens, each from one
  // thread at a time (the shelf's search reads issues side by side).
  virtual std::unique_ptr<InputFile> open_read(const std::string& path, std::error_code& error) = 0;
  // Creates `path` as a new empty file for writing. Fails (file_exists) when anything at all
  // stands at the name, a file, a hard or symbolic link, a FIFO: nothing there is ever opened.
  virtual std::unique_ptr<OutputFile> create_new(const std::string& path, std::error_code& error) = 0;
  // Opens `path` for appending, creating it when missing. Never waits to open: a FIFO without a
  // reader fails with FileError::NoReader, and nothing but a regular file is synced.
  virtual std::unique_ptr<OutputFile> open_append(const std::string& path, std::error_code& error) = 0;
  // Takes the exclusive advisory lock of `path` (creating the file empty when missing), waiting
  // at most `wait` while another holder has it; then FileError::LockBusy.
  virtual std::unique_ptr<FileLock> lock(const std::string& path, std::chrono::milliseconds wait,
                                         std::error_code& error) = 0;
  // The file `path` names once symbolic links at its last part are followed: `path` itself when
  // it is not a link (or missing), nothing (with `error`) for a loop of links.
  virtual std::optional<std::string> link_target(const std::string& path, std::error_code& error) const = 0;
  // What follows "qvl-tmp." in a temporary file's name: no other running copy of qvl gives it,
  // nor an earlier call (the process id and a count of the calls).
  virtual std::string temporary_tag() = 0;

  virtual bool rename(const std::string& from, const std::string& to, std::error_code& error) = 0;
  virtual bool remove(const std::string& path, std::error_code& error) = 0;
  // Permission bits of an existing file.
  virtual std::optional<unsigned> permissions(const std::string& path) const = 0;
  virtual bool set_permissions(const std::string& path, unsigned mode, std::error_code& error) = 0;
  // Creates one directory (its parent must exist), readable and writable by its owner only. A
  // file system made for reading and saving alone (a test's scripted one) refuses.
  virtual bool create_directory(const std::string& /*path*/, std::error_code& error) {
    error = std::make_error_code(std::errc::operation_not_supported);
    return false;
  }
  // Makes a completed rename in `directory` durable.
  virtual bool sync_directory(const std::string& directory, std::error_code& error) = 0;
};

// Reads a whole (small) file; nothing when it cannot be opened or read.
std::optional<std::string> read_whole_file(FileSystem& fs, const std::string& path, std::error_code& error);

}  // namespace qvl

template <>
struct std::is_error_code_enum<qvl::FileError> : std::true_type {};
