// Bad environments: files qvl cannot read, a configuration file that is a directory, a
// configuration directory that refuses new files, a catalogue that fails or shrinks while it is
// read. Each gives a clear message and damages nothing; a catalogue that stops delivering bytes
// is treated as ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "end_of_file_texts.h"
#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"
#include "platform/posix_filesystem.h"

namespace {

namespace fs = std::filesystem;
using qvl::testing::kEndOfFile;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::SessionSetup;
using qvl::testing::temporary_files;
using qvl::testing::write_file;

const fs::path kExamples = fs::path(QVL_SOURCE_DIR) / "examples";

bool ends_with_name(const std::string& path, const std::string& name) {
  return path == name || path.ends_with("/" + name);
}

// The real file system, except for one file (by name): opening it can be refused, and the first
// time it is opened its reads can be made short, and after a number of reads something can
// happen to it (it shrinks) or its reads can start failing.
class ScriptedFileSystem final : public qvl::FileSystem {
 public:
  explicit ScriptedFileSystem(std::string root) : real_(std::move(root)) {}

  std::string name;
  int refuse_open_with = 0;          // errno for open_read, 0 to allow
  std::size_t chunk = 0;             // most bytes one read returns, 0 for no limit
  int trigger_after_reads = -1;      // after this many reads of the first opening ...
  std::function<void()> on_trigger;  // ... run this,
  int fail_reads_with = 0;           // ... or fail every later read with this errno.

  std::string current_directory() const override { return real_.current_directory(); }
  qvl::EntryType type_of(const std::string& path) const override { return real_.type_of(path); }
  std::optional<std::vector<std::string>> list_directory(const std::string& path) const override {
    return real_.list_directory(path);
  }
  std::unique_ptr<qvl::InputFile> open_read(const std::string& path, std::error_code& error) override {
    if (!ends_with_name(path, name)) return real_.open_read(path, error);
    if (refuse_open_with != 0) {
      error = std::error_code(refuse_open_with, std::generic_category());
      return nullptr;
    }
    auto file = real_.open_read(path, error);
    if (!file || opened_++ > 0) return file;
    return std::make_unique<ScriptedInput>(*this, std::move(file));
  }
  std::unique_ptr<qvl::OutputFile> create_new(const std::string& path, std::error_code& error) override {
    return real_.create_new(path, error);
  }
  std::unique_ptr<qvl::FileLock> lock(const std::string& path, std::chrono::milliseconds wait,
                                      std::error_code& error) override {
    return real_.lock(path, wait, error);
  }
  std::optional<std::string> link_target(const std::string& path, std::error_code& error) const override {
    return real_.link_target(path, error);
  }
  std::string temporary_tag() override { return real_.temporary_tag(); }
  std::unique_ptr<qvl::OutputFile> open_append(const std::string& path, std::error_code& error) override {
    return real_.open_append(path, error);
  }
  bool rename(const std::string& from, const std::string& to, std::error_code& error) override {
    return real_.rename(from, to, error);
  }
  bool remove(const std::string& path, std::error_code& error) override { return real_.remove(path, error); }
  std::optional<unsigned> permissions(const std::string& path) const override {
    return real_.permissions(path);
  }
  bool set_permissions(const std::string& path, unsigned mode, std::error_code& error) override {
    return real_.set_permissions(path, mode, error);
  }
  bool sync_directory(const std::string& directory, std::error_code& error) override {
    return real_.sync_directory(directory, error);
  }

  int reads = 0;

 private:
  class ScriptedInput final : public qvl::InputFile {
   public:
    ScriptedInput(ScriptedFileSystem& owner, std::unique_ptr<qvl::InputFile> real)
        : owner_(owner), real_(std::move(real)) {}
    std::size_t read(char* buffer, std::size_t size, std::error_code& error) override {
      if (owner_.fail_reads_with != 0 && owner_.reads >= owner_.trigger_after_reads) {
        error = std::error_code(owner_.fail_reads_with, std::generic_category());
        return 0;
      }
      const std::size_t n = real_->read(buffer, owner_.chunk ? std::min(size, owner_.chunk) : size, error);
      if (++owner_.reads == owner_.trigger_after_reads && owner_.on_trigger) owner_.on_trigger();
      return n;
    }
    bool rewind(std::error_code& error) override { return real_->rewind(error); }

   private:
    ScriptedFileSystem& owner_;
    std::unique_ptr<qvl::InputFile> real_;
  };

  qvl::PosixFileSystem real_;
  int opened_ = 0;
};

class BadEnvironment : public qvl::testing::SessionFixture {
 protected:
  void SetUp() override {
    copy_catalogue(kExamples / "tbt-comma.txt");
    copy_config(kExamples / "qvl.cfg");
  }
  SessionResult run(const std::string& keys, qvl::FileSystem* file_system = nullptr, bool frames = false) {
    SessionSetup s = setup(keys);
    s.fs = file_system;
    s.record_frames = frames;
    return run_session(s);
  }
  static std::string times(int n, const std::string& keys) {
    std::string out;
    for (int i = 0; i < n; ++i) out += keys;
    return out;
  }
};

TEST_F(BadEnvironment, AConfigurationFileThatIsADirectoryIsNotTaken) {
  fs::remove(dir_.file("qvl.cfg"));
  fs::create_directory(dir_.file("qvl.cfg"));
  write_file(dir_.file("qvl.cfg/keep"), "untouched");
  const SessionResult alone = run("");
  EXPECT_TRUE(alone.ended);
  EXPECT_EQ(alone.exit_status, 1);
  ASSERT_FALSE(alone.spoken().empty());
  EXPECT_EQ(alone.spoken().front(), "could not find the configuration file");
  EXPECT_EQ(read_file(dir_.file("qvl.cfg/keep")), "untouched");

  // A regular file spelt otherwise in the same directory is the one taken.
  fs::copy_file(kExamples / "qvl.cfg", dir_.file("QVL.CFG"));
  const SessionResult beside = run("");
  EXPECT_FALSE(beside.ended) << beside.dump();
  EXPECT_EQ(beside.row(1), "RC 40101");
}

TEST_F(BadEnvironment, UnreadableFilesAtStartUpAreNamedWithTheReason) {
  struct Case {
    std::string name;
    int error_number;
    std::string said;  // what start-up says, then it ends with status 1
  };
  const std::vector<Case> cases{
      {"qvl.cfg", EACCES, "could not read " + dir_.file("qvl.cfg") + ": Permission denied"},
      {"qvl.cfg", EIO, "could not read " + dir_.file("qvl.cfg") + ": Input/output error"},
      {"tbt-comma.txt", EACCES, "tbt-comma.txt can't be read: Permission denied"},
      {"tbt-comma.txt", EMFILE, "tbt-comma.txt can't be read: Too many open files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    ScriptedFileSystem file_system(dir_.path());
    file_system.name = c.name;
    file_system.refuse_open_with = c.error_number;
    const SessionResult r = run("", &file_system);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.spoken(), std::vector<std::string>{c.said});
  }
  EXPECT_EQ(read_file(dir_.file("qvl.cfg")), read_file(kExamples / "qvl.cfg"));
}

TEST_F(BadEnvironment, AConfigurationFileWhoseReadFailsIsNotUsed) {
  ScriptedFileSystem file_system(dir_.path());
  file_system.name = "qvl.cfg";
  file_system.trigger_after_reads = 0;
  file_system.fail_reads_with = EIO;
  const SessionResult r = run("", &file_system);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.spoken(),
            std::vector<std::string>{"could not read " + dir_.file("qvl.cfg") + ": Input/output error"});
}

TEST_F(BadEnvironment, AReallyUnreadableCatalogueIsNamed) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "running as root, where file permissions do not stop reading; the same "
                    "refusal is injected in UnreadableFilesAtStartUpAreNamedWithTheReason";
  }
  ASSERT_EQ(::chmod(dir_.file("tbt-comma.txt").c_str(), 0), 0);
  const SessionResult r = run("");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.spoken(), std::vector<std::string>{"tbt-comma.txt can't be read: Permission denied"});
}

// The catalogue is read 512 bytes at a time; after the third read it is cut down to what was
// read (or to less). The rest is never seen: paging on meets the end-of-file prompt, and a
// restart reads the shorter file from its start.
TEST_F(BadEnvironment, ACatalogueThatShrinksWhileItIsReadEndsThere) {
  const std::string catalogue = read_file(dir_.file("tbt-comma.txt"));
  for (const off_t size : {off_t{1536}, off_t{700}}) {
    SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
    write_file(dir_.file("tbt-comma.txt"), catalogue);
    ScriptedFileSystem file_system(dir_.path());
    file_system.name = "tbt-comma.txt";
    file_system.chunk = 512;
    file_system.trigger_after_reads = 3;
    const std::string path = dir_.file("tbt-comma.txt");
    file_system.on_trigger = [path, size] { ASSERT_EQ(::truncate(path.c_str(), size), 0); };

    const SessionResult r = run(times(30, "<Enter>") + "r", &file_system, true);
    ASSERT_FALSE(r.ended) << r.dump();
    const auto prompt = std::find_if(r.frames.begin(), r.frames.end(),
                                     [](const qvl::ScreenModel& s) { return s.row_text(24) == kEndOfFile; });
    ASSERT_NE(prompt, r.frames.end()) << "paging on reaches the end of the catalogue";
    // Every entry shown before the end lies in the bytes that were read before the cut.
    const std::string read_before_cut = catalogue.substr(0, 1536);
    for (auto frame = r.frames.begin(); frame != prompt; ++frame) {
      const std::string number = frame->row_text(1);
      if (number.starts_with("RC ")) {
        EXPECT_NE(read_before_cut.find(number), std::string::npos) << number;
      }
    }
    EXPECT_EQ(r.row(1), "RC 40101") << "the restart shows the first entry again";
    EXPECT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(size)) << "qvl never writes the catalogue";
  }
}

TEST_F(BadEnvironment, ACatalogueWhoseReadsStartFailingEndsThere) {
  ScriptedFileSystem file_system(dir_.path());
  file_system.name = "tbt-comma.txt";
  file_system.chunk = 512;
  file_system.trigger_after_reads = 3;
  file_system.fail_reads_with = EIO;
  const SessionResult r = run(times(30, "<Enter>"), &file_system);
  ASSERT_FALSE(r.ended) << r.dump();
  EXPECT_EQ(r.row(24), kEndOfFile);
}

TEST_F(BadEnvironment, AReadOnlyConfigurationDirectoryRefusesTheSavesAndKeepsTheFiles) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "running as root, where a read-only directory still accepts new files; the "
                    "same refusal (create_new failing with EACCES) is injected in "
                    "SaveFaults";
  }
  write_file(dir_.file("qvl.mrk"), "tbt-comma.txt  2 0 0 0\r\n");
  const std::string config = read_file(dir_.file("qvl.cfg"));
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
  const SessionResult marks = run("<C-F10>b");
  const SessionResult options = run("<F2><Enter><Enter>s");
  ::chmod(dir_.path().c_str(), 0755);
  for (const auto& [r, name] : {std::pair{&marks, "qvl.mrk"}, std::pair{&options, "qvl.cfg"}}) {
    EXPECT_FALSE(r->ended);
    EXPECT_EQ(r->row(24), ("could not save " + dir_.file(name) + ": Permission denied").substr(0, 80));
  }
  EXPECT_EQ(read_file(dir_.file("qvl.mrk")), "tbt-comma.txt  2 0 0 0\r\n");
  EXPECT_EQ(read_file(dir_.file("qvl.cfg")), config);
  EXPECT_EQ(temporary_files(dir_.path()), std::vector<std::string>{});
}

// A FIFO where qvl.mrk should be: opening it for reading would wait for a writer that never
// comes, before the screen is even drawn. It is refused like any file that cannot be read.
TEST_F(BadEnvironment, ABookmarkFileThatIsAFifoIsRefusedWithoutWaiting) {
  const std::string fifo = dir_.file("qvl.mrk");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Should qvl wait on the FIFO after all, a writer comes along every second, so the test
  // fails instead of hanging.
  std::atomic<bool> finished{false};
  std::atomic<int> had_to_unblock{0};
  std::thread unblocker([&] {
    while (!finished) {
      for (int i = 0; i < 10 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const int fd = finished ? -1 : ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ++had_to_unblock;
        ::close(fd);
      }
    }
  });
  const SessionResult r = run("<C-F9>b", nullptr, true);
  finished = true;
  unblocker.join();
  EXPECT_EQ(had_to_unblock, 0) << "qvl waited for a writer on the FIFO";

  ASSERT_FALSE(r.ended) << r.dump();
  const std::string reason = std::strerror(EINVAL);
  const std::vector<std::string> spoken = r.spoken();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "could not read " + fifo + ": " + reason), spoken.end())
      << "the first screen says why the bookmarks were not loaded";
  EXPECT_EQ(spoken.back(), "could not save " + fifo + ": " + reason);
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo) << "the save did not replace it";
  EXPECT_EQ(temporary_files(dir_.path()), std::vector<std::string>{});
}

TEST_F(BadEnvironment, AnAppendFileThatIsADirectoryIsReportedAndLeftAlone) {
  fs::create_directory(dir_.file("out.txt"));
  write_file(dir_.file("out.txt/inside"), "kept");
  const SessionResult r = run("w<Enter>/");
  EXPECT_FALSE(r.ended);
  const std::vector<std::string> spoken = r.spoken();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Not appended: could not open out.txt: Is a directory"),
            spoken.end());
  EXPECT_NE(r.dump().find("BOOKS APPENDED IN THIS SESSION: 0"), std::string::npos) << r.dump();
  EXPECT_EQ(read_file(dir_.file("out.txt/inside")), "kept");
  EXPECT_EQ(fs::directory_entry(dir_.file("out.txt")).is_directory(), true);
}

}  // namespace
