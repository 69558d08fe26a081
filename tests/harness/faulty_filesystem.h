// A real file system rooted at a directory, whose steps a test can make fail: the nth call of a
// chosen step (counted from when the fault is armed) fails with a chosen errno and does nothing.
// It also counts every call of every step, so a test can first run an operation cleanly, learn
// how many calls of each step it makes, and then fail each one in turn.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix_filesystem.h"

namespace qvl::testing {

enum class FaultStep {
  OpenRead,
  CreateTemp,
  OpenAppend,
  Write,
  Flush,
  Sync,
  Close,
  Rename,
  Remove,
  SetPermissions,
  SyncDirectory,
  Lock,
  LinkTarget,
  CutBack,
};
inline constexpr std::size_t kFaultStepCount = 14;
const char* fault_step_name(FaultStep step);
// Every step, for tests that go through all of them.
std::vector<FaultStep> all_fault_steps();

class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(std::string root);

  // The `nth` call of `step` from now on (1 = the next one) fails with `error_number`.
  void fail(FaultStep step, int nth, int error_number) {
    fail(step, nth, std::error_code(error_number, std::generic_category()));
  }
  void fail(FaultStep step, int nth, std::error_code error);
  // The `nth` write from now on puts only its first `bytes_kept` bytes in the file, then fails
  // with `error_number`: a disk that fills up in the middle of a write.
  void fail_write_after(std::size_t bytes_kept, int nth, int error_number);
  void clear_faults() { faults_.clear(); }
  // Calls of `step` so far (failed ones included).
  int calls(FaultStep step) const { return calls_[index(step)]; }
  void reset_counts() { calls_.fill(0); }
  // Files opened for reading from now on cannot tell their identity, so a reader remembers no
  // place in them and every move back reads from the first byte.
  void hide_input_identity() { hide_input_identity_ = true; }
  bool input_identity_hidden() const { return hide_input_identity_; }
  // Bytes read from every file opened for reading, and seeks made in them.
  std::uint64_t bytes_read() const { return bytes_read_; }
  int seeks() const { return seeks_; }
  void count_read(std::size_t bytes) { bytes_read_ += bytes; }
  void count_seek() { ++seeks_; }

  std::string current_directory() const override { return real_.current_directory(); }
  EntryType type_of(const std::string& path) const override { return real_.type_of(path); }
  std::optional<std::vector<std::string>> list_directory(const std::string& path) const override {
    return real_.list_directory(path);
  }
  std::unique_ptr<InputFile> open_read(const std::string& path, std::error_code& error) override;
  std::unique_ptr<OutputFile> create_new(const std::string& path, std::error_code& error) override;
  std::unique_ptr<OutputFile> open_append(const std::string& path, std::error_code& error) override;
  // Real locks (a test may hold one itself to make a save wait); an armed fault refuses the lock
  // at once, as a lock kept for the whole wait would.
  std::unique_ptr<FileLock> lock(const std::string& path, std::chrono::milliseconds wait,
                                 std::error_code& error) override;
  std::optional<std::string> link_target(const std::string& path, std::error_code& error) const override;
  std::string temporary_tag() override { return real_.temporary_tag(); }
  // Runs once, just after a lock is taken: lets a test act while a save holds it.
  std::function<void()> on_locked;
  // Every path create_new was asked for, in order (refused ones included).
  std::vector<std::string> created_paths;
  bool rename(const std::string& from, const std::string& to, std::error_code& error) override;
  bool remove(const std::string& path, std::error_code& error) override;
  std::optional<unsigned> permissions(const std::string& path) const override {
    return real_.permissions(path);
  }
  bool set_permissions(const std::string& path, unsigned mode, std::error_code& error) override;
  bool create_directory(const std::string& path, std::error_code& error) override {
    return real_.create_directory(path, error);
  }
  bool sync_directory(const std::string& directory, std::error_code& error) override;

  // Counts a call of `step`; true (with `error` set) when an armed fault hits it, and then
  // `bytes_kept` (when asked for) says how much of a failing write still goes in. Public for the
  // output files this file system hands out.
  bool strike(FaultStep step, std::error_code& error, std::size_t* bytes_kept = nullptr) const;

 private:
  struct Fault {
    FaultStep step;
    int remaining;
    std::error_code error;
    std::size_t bytes_kept = 0;
  };
  static std::size_t index(FaultStep step) { return static_cast<std::size_t>(step); }
  std::unique_ptr<OutputFile> wrap(std::unique_ptr<OutputFile> file);

  PosixFileSystem real_;
  mutable std::vector<Fault> faults_;  // a const step (link_target) counts and strikes too
  mutable std::array<int, kFaultStepCount> calls_{};
  bool hide_input_identity_ = false;
  std::uint64_t bytes_read_ = 0;
  int seeks_ = 0;
};

}  // namespace qvl::testing
