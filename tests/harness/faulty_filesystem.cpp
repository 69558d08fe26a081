/*
 * Puts a layer that counts and fails steps between a caller and a real file system. Each step that
 * can fail asks strike first and reaches the real call only when no armed fault hits it. The files
 * handed out are wrapped too and refer back to the file system that opened them, so their steps
 * share its counters and fault list, and it must outlive them. A fault is used up once it strikes,
 * so the same operation can succeed when it is tried again.
 */
#include "harness/faulty_filesystem.h"

#include <algorithm>

namespace qvl::testing {
namespace {

// Passes each step to the real file unless the file system says it fails. A failed write may
// still put its first bytes in the file. A failed close leaves the real file open until this one
// goes, as the real file keeps what a cut back needs after its own failed close.
class FaultyOutputFile final : public OutputFile {
 public:
  FaultyOutputFile(FaultyFileSystem& owner, std::unique_ptr<OutputFile> real)
      : owner_(owner), real_(std::move(real)) {}

  bool write(std::string_view bytes, std::error_code& error) override {
    std::size_t kept = 0;
    if (!owner_.strike(FaultStep::Write, error, &kept)) return real_->write(bytes, error);
    std::error_code ignored;
    // The armed error is already in `error`, so this write reports into `ignored` and cannot
    // overwrite it. With 10 bytes to keep and a write of 4, min gives 4: everything goes in, yet
    // the call still fails.
    if (kept > 0) real_->write(bytes.substr(0, std::min(kept, bytes.size())), ignored);
    return false;
  }
  bool flush(std::error_code& error) override {
    // The && stops at a struck fault, so the real flush does not run and `error` keeps the armed
    // value.
    return !owner_.strike(FaultStep::Flush, error) && real_->flush(error);
  }
  bool sync(std::error_code& error) override {
    return !owner_.strike(FaultStep::Sync, error) && real_->sync(error);
  }
  bool close(std::error_code& error) override {
    return !owner_.strike(FaultStep::Close, error) && real_->close(error);
  }
  bool cut_back(std::error_code& error) override {
    return !owner_.strike(FaultStep::CutBack, error) && real_->cut_back(error);
  }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<OutputFile> real_;
};

// Counts what is read and sought through the real file, and hides its identity when asked.
class CountingInputFile final : public InputFile {
 public:
  CountingInputFile(FaultyFileSystem& owner, std::unique_ptr<InputFile> real)
      : owner_(owner), real_(std::move(real)) {}

  std::size_t read(char* buffer, std::size_t size, std::error_code& error) override {
    const std::size_t got = real_->read(buffer, size, error);
    owner_.count_read(got);
    return got;
  }
  bool rewind(std::error_code& error) override { return real_->rewind(error); }
  bool seek(std::uint64_t offset, std::error_code& error) override {
    // Counted before the real call, so a seek that fails counts too; a rewind does not.
    owner_.count_seek();
    return real_->seek(offset, error);
  }
  std::optional<FileIdentity> identity() const override {
    if (owner_.input_identity_hidden()) return std::nullopt;
    return real_->identity();
  }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<InputFile> real_;
};

}  // namespace

const char* fault_step_name(FaultStep step) {
  switch (step) {
    case FaultStep::OpenRead:
      return "open_read";
    case FaultStep::CreateTemp:
      return "create_new";
    case FaultStep::OpenAppend:
      return "open_append";
    case FaultStep::Write:
      return "write";
    case FaultStep::Flush:
      return "flush";
    case FaultStep::Sync:
      return "sync";
    case FaultStep::Close:
      return "close";
    case FaultStep::Rename:
      return "rename";
    case FaultStep::Remove:
      return "remove";
    case FaultStep::SetPermissions:
      return "set_permissions";
    case FaultStep::SyncDirectory:
      return "sync_directory";
    case FaultStep::Lock:
      return "lock";
    case FaultStep::LinkTarget:
      return "link_target";
    case FaultStep::CutBack:
      return "cut_back";
  }
  // With no default case, a compiler can warn when a new step has no name; only a value outside
  // the enumerators gets here.
  return "?";
}

std::vector<FaultStep> all_fault_steps() {
  std::vector<FaultStep> steps;
  // The cast needs the enumerators to run from 0 without gaps. A new step must also raise
  // kFaultStepCount, which sizes calls_ as well.
  for (std::size_t i = 0; i < kFaultStepCount; ++i) steps.push_back(static_cast<FaultStep>(i));
  return steps;
}

FaultyFileSystem::FaultyFileSystem(std::string root) : real_(std::move(root)) {}

void FaultyFileSystem::fail(FaultStep step, int nth, std::error_code error) {
  // A count of 0 would drop to -1 in strike, miss and be erased unused, so anything below 1 means
  // the next call.
  faults_.push_back({step, nth < 1 ? 1 : nth, error});
}

void FaultyFileSystem::fail_write_after(std::size_t bytes_kept, int nth, int error_number) {
  faults_.push_back({FaultStep::Write, nth < 1 ? 1 : nth,
                     std::error_code(error_number, std::generic_category()), bytes_kept});
}

bool FaultyFileSystem::strike(FaultStep step, std::error_code& error, std::size_t* bytes_kept) const {
  ++calls_[index(step)];
  bool struck = false;
  for (Fault& fault : faults_) {
    // Every fault armed for this step counts down on each call, even after another has struck.
    // With writes 1 and 3 armed, the first call leaves counts 0 and 2, so the third call strikes
    // again. If two hit the same call, the one armed first gives the error and both are used up.
    if (fault.step != step || --fault.remaining != 0) continue;
    if (!struck) {
      error = fault.error;
      if (bytes_kept != nullptr) *bytes_kept = fault.bytes_kept;
    }
    struck = true;
  }
  // Erasing waits until the loop is over, because it would invalidate the iterators the loop runs
  // on.
  std::erase_if(faults_, [](const Fault& fault) { return fault.remaining <= 0; });
  return struck;
}

std::unique_ptr<OutputFile> FaultyFileSystem::wrap(std::unique_ptr<OutputFile> file) {
  // A failed open stays null, with the error of the real call. Writes are counted over all wrapped
  // files together, so the nth write may fall in a later file.
  if (!file) return nullptr;
  return std::make_unique<FaultyOutputFile>(*this, std::move(file));
}

std::unique_ptr<InputFile> FaultyFileSystem::open_read(const std::string& path, std::error_code& error) {
  if (strike(FaultStep::OpenRead, error)) return nullptr;
  std::unique_ptr<InputFile> file = real_.open_read(path, error);
  if (!file) return nullptr;
  return std::make_unique<CountingInputFile>(*this, std::move(file));
}

std::unique_ptr<OutputFile> FaultyFileSystem::create_new(const std::string& path, std::error_code& error) {
  created_paths.push_back(path);
  if (strike(FaultStep::CreateTemp, error)) return nullptr;
  return wrap(real_.create_new(path, error));
}

std::unique_ptr<FileLock> FaultyFileSystem::lock(const std::string& path, std::chrono::milliseconds wait,
                                                 std::error_code& error) {
  if (strike(FaultStep::Lock, error)) return nullptr;
  std::unique_ptr<FileLock> held = real_.lock(path, wait, error);
  if (held && on_locked) {
    // The action is moved out and the member cleared before it runs, so an action that takes a
    // lock here itself does not start again. The explicit nullptr is needed because a moved-from
    // std::function has an unspecified state. `held` still keeps the lock meanwhile.
    const std::function<void()> act = std::move(on_locked);
    on_locked = nullptr;
    act();
  }
  return held;
}

std::optional<std::string> FaultyFileSystem::link_target(const std::string& path,
                                                         std::error_code& error) const {
  if (strike(FaultStep::LinkTarget, error)) return std::nullopt;
  return real_.link_target(path, error);
}

std::unique_ptr<OutputFile> FaultyFileSystem::open_append(const std::string& path, std::error_code& error) {
  if (strike(FaultStep::OpenAppend, error)) return nullptr;
  return wrap(real_.open_append(path, error));
}

bool FaultyFileSystem::rename(const std::string& from, const std::string& to, std::error_code& error) {
  return !strike(FaultStep::Rename, error) && real_.rename(from, to, error);
}

bool FaultyFileSystem::remove(const std::string& path, std::error_code& error) {
  return !strike(FaultStep::Remove, error) && real_.remove(path, error);
}

bool FaultyFileSystem::set_permissions(const std::string& path, unsigned mode, std::error_code& error) {
  return !strike(FaultStep::SetPermissions, error) && real_.set_permissions(path, mode, error);
}

bool FaultyFileSystem::sync_directory(const std::string& directory, std::error_code& error) {
  return !strike(FaultStep::SyncDirectory, error) && real_.sync_directory(directory, error);
}

}  // namespace qvl::testing
