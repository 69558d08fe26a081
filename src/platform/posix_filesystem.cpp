#include "platform/posix_filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <limits>
#include <utility>

namespace qvl {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::size_t read(char* buffer, std::size_t size, std::error_code& error) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno == EINTR) continue;
      error = last_error();
      return 0;
    }
  }

  bool rewind(std::error_code& error) override {
    if (::lseek(fd_, 0, SEEK_SET) == 0) return true;
    error = last_error();
    return false;
  }

  bool seek(std::uint64_t offset, std::error_code& error) override {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
      error = std::make_error_code(std::errc::invalid_argument);
      return false;
    }
    const auto at = static_cast<off_t>(offset);
    if (::lseek(fd_, at, SEEK_SET) == at) return true;
    error = last_error();
    return false;
  }

  std::optional<FileIdentity> identity() const override {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return std::nullopt;
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(status.st_dev);
    id.inode = static_cast<std::uint64_t>(status.st_ino);
    id.size = static_cast<std::uint64_t>(status.st_size);
    id.modified_ns =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * kNanosecondsPerSecond + status.st_mtim.tv_nsec;
    id.changed_ns =
        static_cast<std::int64_t>(status.st_ctim.tv_sec) * kNanosecondsPerSecond + status.st_ctim.tv_nsec;
    return id;
  }

 private:
  int fd_;
};

// How long a write to a FIFO or device waits for room before it gives up.
constexpr int kDeviceWriteWaitMs = 2000;

// A regular file is written blocking and synced. Anything else (a FIFO, /dev/null, a terminal)
// stays non-blocking, waits a bounded time for room, and has nothing to sync.
//
// To take its bytes out again after a failure, a regular file remembers where they landed: with
// O_APPEND each write goes to the end of the file as it is then, so the file offset after a
// write, less the bytes it took, is where they begin. Bytes that did not follow on from the last
// ones mean another program appended in between, and nothing is cut then.
class PosixOutputFile final : public OutputFile {
 public:
  PosixOutputFile(int fd, bool regular) : fd_(fd), regular_(regular) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (kept_fd_ >= 0) ::close(kept_fd_);
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  bool write(std::string_view bytes, std::error_code& error) override {
    while (!bytes.empty()) {
      const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && !regular_ && wait_for_room()) continue;
        error = last_error();
        return false;
      }
      note_written(put);
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
  }
  bool flush(std::error_code&) override { return true; }  // writes are unbuffered
  bool sync(std::error_code& error) override {
    if (!regular_ || ::fsync(fd_) == 0) return true;
    error = last_error();
    return false;
  }
  bool close(std::error_code& error) override {
    // Linux frees the descriptor even when close fails (and reports a deferred write error
    // there): a copy keeps the file at hand for cut_back until this object goes.
    if (regular_ && written_) kept_fd_ = ::dup(fd_);
    if (::close(std::exchange(fd_, -1)) == 0) return true;
    error = last_error();
    return false;
  }

  bool cut_back(std::error_code& error) override {
    if (!written_) return true;
    if (!regular_) return refuse(make_error_code(FileError::SentOn), error);
    if (!placed_) return refuse(place_error_, error);
    if (interleaved_) return refuse(make_error_code(FileError::WrittenMeanwhile), error);
    const int fd = fd_ >= 0 ? fd_ : kept_fd_;
    if (fd < 0) return refuse(std::make_error_code(std::errc::bad_file_descriptor), error);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return refuse(last_error(), error);
    if (info.st_size > last_end_) return refuse(make_error_code(FileError::WrittenMeanwhile), error);
    if (info.st_size <= first_start_) return true;  // already cut, by someone else
    if (::ftruncate(fd, first_start_) != 0) return refuse(last_error(), error);
    // The cut is what every reader sees from now on; syncing only hurries it to the disk, and
    // whether that works changes nothing the file holds.
    ::fsync(fd);
    return true;
  }

 private:
  static bool refuse(std::error_code why, std::error_code& error) {
    error = why;
    return false;
  }

  void note_written(ssize_t put) {
    if (put == 0) return;
    written_ = true;
    if (!regular_ || !placed_) return;
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    if (end < 0) {
      placed_ = false;
      place_error_ = last_error();
      return;
    }
    const off_t start = end - put;
    if (first_start_ < 0) {
      first_start_ = start;
    } else if (start != last_end_) {
      interleaved_ = true;
    }
    last_end_ = end;
  }

  bool wait_for_room() {
    pollfd watch{fd_, POLLOUT, 0};
    for (;;) {
      const int ready = ::poll(&watch, 1, kDeviceWriteWaitMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0 && (watch.revents & POLLOUT) != 0) return true;
      if (ready == 0)
        errno = EAGAIN;
      else if ((watch.revents & (POLLERR | POLLHUP)) != 0)
        errno = EPIPE;
      return false;
    }
  }

  int fd_;
  int kept_fd_ = -1;  // the file, kept past close() for cut_back
  bool regular_;
  bool written_ = false;  // some bytes went out
  bool placed_ = true;    // where they landed is known
  std::error_code place_error_;
  bool interleaved_ = false;  // another writer's bytes came between two of ours
  off_t first_start_ = -1;    // where the first byte written landed
  off_t last_end_ = -1;       // just after the last byte written
};

class PosixFileLock final : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int fd_;
};

bool is_regular(int fd, std::error_code& error) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = last_error();
    return false;
  }
  return S_ISREG(info.st_mode);
}

std::string directory_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string process_working_directory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

PosixFileSystem::PosixFileSystem(std::string working_directory)
    : working_directory_(std::move(working_directory)) {}

std::string PosixFileSystem::resolve(const std::string& path) const {
  if (!path.empty() && path.front() == '/') return path;
  std::string full = working_directory_;
  if (full.empty() || full.back() != '/') full.push_back('/');
  return full + path;
}

EntryType PosixFileSystem::type_of(const std::string& path) const {
  struct stat info {};
  if (path.empty() || ::stat(resolve(path).c_str(), &info) != 0) return EntryType::Missing;
  if (S_ISREG(info.st_mode)) return EntryType::Regular;
  if (S_ISDIR(info.st_mode)) return EntryType::Directory;
  return EntryType::Other;
}

std::optional<std::vector<std::string>> PosixFileSystem::list_directory(const std::string& path) const {
  DIR* dir = ::opendir(resolve(path).c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

std::unique_ptr<InputFile> PosixFileSystem::open_read(const std::string& path, std::error_code& error) {
  // Only regular files are read. O_NONBLOCK: a FIFO or a device at the name must neither keep
  // qvl waiting for a writer nor feed it without end; it is refused.
  const int fd = ::open(resolve(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = last_error();
    return nullptr;
  }
  struct stat info {};
  std::error_code refused;
  if (::fstat(fd, &info) != 0) {
    refused = last_error();
  } else if (S_ISDIR(info.st_mode)) {
    refused = std::make_error_code(std::errc::is_a_directory);
  } else if (!S_ISREG(info.st_mode)) {
    refused = std::make_error_code(std::errc::invalid_argument);
  }
  if (refused) {
    ::close(fd);
    error = refused;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<PosixInputFile>(fd);
}

std::unique_ptr<OutputFile> PosixFileSystem::create_new(const std::string& path, std::error_code& error) {
  // O_EXCL: whatever stands at the name, even a dangling symbolic link, makes this fail, so the
  // file written is always one made here and now.
  const int fd = ::open(resolve(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = last_error();
    return nullptr;
  }
  return std::make_unique<PosixOutputFile>(fd, true);
}

std::unique_ptr<OutputFile> PosixFileSystem::open_append(const std::string& path, std::error_code& error) {
  // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting for one.
  const int fd = ::open(resolve(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = last_error();
    struct stat info {};
    if (errno == ENXIO && ::stat(resolve(path).c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
      error = make_error_code(FileError::NoReader);
    }
    return nullptr;
  }
  std::error_code stat_error;
  const bool regular = is_regular(fd, stat_error);
  if (stat_error) {
    ::close(fd);
    error = stat_error;
    return nullptr;
  }
  if (regular) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<PosixOutputFile>(fd, regular);
}

std::unique_ptr<FileLock> PosixFileSystem::lock(const std::string& path, std::chrono::milliseconds wait,
                                                std::error_code& error) {
  const int fd =
      ::open(resolve(path).c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = last_error();
    return nullptr;
  }
  std::error_code stat_error;
  if (!is_regular(fd, stat_error)) {
    ::close(fd);
    error = stat_error ? stat_error : std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  // flock, not fcntl: its lock belongs to this open file, so two openers in one process exclude
  // each other as two processes do, and closing any other descriptor of the file keeps it.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::make_unique<PosixFileLock>(fd);
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (errno == EWOULDBLOCK && std::chrono::steady_clock::now() >= deadline) {
      errno = 0;
      break;
    }
    const timespec pause{0, 2'000'000};  // 2 ms: saves hold the lock for milliseconds
    ::nanosleep(&pause, nullptr);
  }
  error = errno == 0 ? make_error_code(FileError::LockBusy) : last_error();
  ::close(fd);
  return nullptr;
}

std::optional<std::string> PosixFileSystem::link_target(const std::string& path,
                                                        std::error_code& error) const {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(resolve(current).c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(resolve(current).c_str(), buffer, sizeof buffer);
    if (length < 0) {
      error = last_error();
      return std::nullopt;
    }
    if (static_cast<std::size_t>(length) >= sizeof buffer) {
      error = std::make_error_code(std::errc::filename_too_long);
      return std::nullopt;
    }
    const std::string target(buffer, static_cast<std::size_t>(length));
    current = !target.empty() && target.front() == '/' ? target : directory_part(current) + target;
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return std::nullopt;
}

std::string PosixFileSystem::temporary_tag() {
  return std::to_string(::getpid()) + "-" + std::to_string(++temporaries_);
}

bool PosixFileSystem::rename(const std::string& from, const std::string& to, std::error_code& error) {
  if (std::rename(resolve(from).c_str(), resolve(to).c_str()) == 0) return true;
  error = last_error();
  return false;
}

bool PosixFileSystem::remove(const std::string& path, std::error_code& error) {
  if (::unlink(resolve(path).c_str()) == 0) return true;
  error = last_error();
  return false;
}

std::optional<unsigned> PosixFileSystem::permissions(const std::string& path) const {
  struct stat info {};
  if (::stat(resolve(path).c_str(), &info) != 0) return std::nullopt;
  return static_cast<unsigned>(info.st_mode & 07777);
}

bool PosixFileSystem::set_permissions(const std::string& path, unsigned mode, std::error_code& error) {
  if (::chmod(resolve(path).c_str(), static_cast<mode_t>(mode)) == 0) return true;
  error = last_error();
  return false;
}

bool PosixFileSystem::create_directory(const std::string& path, std::error_code& error) {
  if (::mkdir(resolve(path).c_str(), 0700) == 0) return true;
  error = last_error();
  return false;
}

bool PosixFileSystem::sync_directory(const std::string& directory, std::error_code& error) {
  const int fd =
      ::open(resolve(directory.empty() ? "." : directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = last_error();
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) error = last_error();
  ::close(fd);
  return ok;
}

}  // namespace qvl
