#include "store/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "harness/faulty_filesystem.h"
#include "harness/temp_dir.h"
#include "platform/posix_filesystem.h"

namespace qvl {
namespace {

using testing::FaultStep;
using testing::FaultyFileSystem;
using testing::TempDir;
using testing::file_exists;
using testing::read_file;
using testing::write_file;

const std::string kOld = "[config] 1\r\n; the old file\r\n";

std::string big_content() {
  // More than one write block, so a failure can strike a later write.
  std::string content;
  while (content.size() < 150 * 1024) content += "a line of the new file\r\n";
  return content;
}

unsigned mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(ReplaceFile, ReplacesTheContentAndLeavesNoTemporaryFile) {
  TempDir dir;
  write_file(dir.file("qvl.cfg"), kOld);
  PosixFileSystem fs(dir.path());
  const std::string content = big_content();
  EXPECT_EQ(replace_file(fs, dir.path(), "qvl.cfg", content), std::nullopt);
  EXPECT_EQ(read_file(dir.file("qvl.cfg")), content);
  EXPECT_FALSE(file_exists(dir.file("qvl-tmp.$$$")));
}

TEST(ReplaceFile, CreatesAMissingFile) {
  TempDir dir;
  PosixFileSystem fs(dir.path());
  EXPECT_EQ(replace_file(fs, dir.path(), "qvl.mrk", "TBT.TXT  0 0 0 0\r\n"), std::nullopt);
  EXPECT_EQ(read_file(dir.file("qvl.mrk")), "TBT.TXT  0 0 0 0\r\n");
  EXPECT_FALSE(file_exists(dir.file("qvl-tmp.$$$")));
}

TEST(ReplaceFile, KeepsThePermissionBitsOfTheOldFile) {
  TempDir dir;
  PosixFileSystem fs(dir.path());
  for (unsigned mode : {0640u, 0604u, 0755u}) {
    write_file(dir.file("qvl.cfg"), kOld);
    ASSERT_EQ(::chmod(dir.file("qvl.cfg").c_str(), mode), 0);
    EXPECT_EQ(replace_file(fs, dir.path(), "qvl.cfg", "new\r\n"), std::nullopt);
    EXPECT_EQ(mode_of(dir.file("qvl.cfg")), mode);
  }
}

TEST(ReplaceFile, EmptiesAndUsesAStaleTemporaryFile) {
  TempDir dir;
  write_file(dir.file("qvl.cfg"), kOld);
  write_file(dir.file("qvl-tmp.$$$"), std::string(1000, 'x'));
  PosixFileSystem fs(dir.path());
  EXPECT_EQ(replace_file(fs, dir.path(), "qvl.cfg", "new\r\n"), std::nullopt);
  EXPECT_EQ(read_file(dir.file("qvl.cfg")), "new\r\n");
  EXPECT_FALSE(file_exists(dir.file("qvl-tmp.$$$")));
}

TEST(ReplaceFile, DoesNotFollowASymbolicLinkAtTheTemporaryName) {
  for (const bool link_target_exists : {true, false}) {
    SCOPED_TRACE(link_target_exists ? "link to an existing file" : "dangling link");
    TempDir dir;
    write_file(dir.file("qvl.cfg"), kOld);
    if (link_target_exists) write_file(dir.file("victim"), "precious\n");
    ASSERT_EQ(::symlink(dir.file("victim").c_str(), dir.file("qvl-tmp.$$$").c_str()), 0);
    PosixFileSystem fs(dir.path());

    const auto failure = replace_file(fs, dir.path(), "qvl.cfg", "new\r\n");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, "could not save " + dir.file("qvl.cfg") + ": " + std::strerror(ELOOP));
    EXPECT_EQ(read_file(dir.file("qvl.cfg")), kOld);
    if (link_target_exists) {
      EXPECT_EQ(read_file(dir.file("victim")), "precious\n");
    } else {
      EXPECT_FALSE(file_exists(dir.file("victim")));
    }
  }
}

TEST(ReplaceFile, ATargetThatIsADirectoryIsReportedAndLeftAlone) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("qvl.mrk").c_str(), 0755), 0);
  PosixFileSystem fs(dir.path());
  const auto failure = replace_file(fs, dir.path(), "qvl.mrk", "x\r\n");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "could not save " + dir.file("qvl.mrk") + ": " + std::strerror(EISDIR));
  EXPECT_FALSE(file_exists(dir.file("qvl-tmp.$$$")));
}

TEST(ReplaceFile, AReadOnlyDirectoryIsReported) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "running as root, where a read-only directory still accepts new files; "
                    "the same refusal is injected in ReplaceFile.ARefusedTemporaryFileIsReported";
  }
  TempDir dir;
  write_file(dir.file("qvl.cfg"), kOld);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  PosixFileSystem fs(dir.path());
  const auto failure = replace_file(fs, dir.path(), "qvl.cfg", "new\r\n");
  ::chmod(dir.path().c_str(), 0755);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "could not save " + dir.file("qvl.cfg") + ": Permission denied");
  EXPECT_EQ(read_file(dir.file("qvl.cfg")), kOld);
  EXPECT_FALSE(file_exists(dir.file("qvl-tmp.$$$")));
}

TEST(ReplaceFile, ARefusedTemporaryFileIsReported) {
  // What a read-only directory does to an ordinary user: the temporary file cannot be created.
  TempDir dir;
  write_file(dir.file("qvl.cfg"), kOld);
  FaultyFileSystem fs(dir.path());
  fs.fail(FaultStep::CreateTemp, 1, EACCES);
  const auto failure = replace_file(fs, dir.path(), "qvl.cfg", "new\r\n");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "could not save " + dir.file("qvl.cfg") + ": Permission denied");
  EXPECT_EQ(read_file(dir.file("qvl.cfg")), kOld);
  EXPECT_FALSE(file_exists(dir.file("qvl-tmp.$$$")));
}

// Runs a clean replacement first to learn every step it takes and how often, then fails each
// call of each step in turn.
TEST(ReplaceFile, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  const std::string content = big_content();
  FaultyFileSystem fs(dir.path());
  write_file(dir.file("qvl.cfg"), kOld);
  ASSERT_EQ(::chmod(dir.file("qvl.cfg").c_str(), 0640), 0);
  ASSERT_EQ(replace_file(fs, dir.path(), "qvl.cfg", content), std::nullopt);

  std::map<FaultStep, int> calls;
  for (FaultStep step : testing::all_fault_steps()) {
    if (fs.calls(step) > 0) calls[step] = fs.calls(step);
  }
  std::set<FaultStep> steps_taken;
  for (const auto& [step, count] : calls) steps_taken.insert(step);
  EXPECT_EQ(steps_taken, (std::set<FaultStep>{FaultStep::CreateTemp, FaultStep::Write,
                                              FaultStep::Flush, FaultStep::Sync, FaultStep::Close,
                                              FaultStep::SetPermissions, FaultStep::Rename,
                                              FaultStep::SyncDirectory}));
  EXPECT_GE(calls[FaultStep::Write], 2);

  for (const auto& [step, count] : calls) {
    for (int nth = 1; nth <= count; ++nth) {
      SCOPED_TRACE(std::string(testing::fault_step_name(step)) + " call " + std::to_string(nth));
      write_file(dir.file("qvl.cfg"), kOld);
      ASSERT_EQ(::chmod(dir.file("qvl.cfg").c_str(), 0640), 0);
      fs.clear_faults();
      fs.fail(step, nth, EIO);

      const auto failure = replace_file(fs, dir.path(), "qvl.cfg", content);
      ASSERT_TRUE(failure.has_value());
      EXPECT_FALSE(file_exists(dir.file("qvl-tmp.$$$")));
      if (step == FaultStep::SyncDirectory) {
        // The rename has happened: the new file is in place, only its safety on disk is unsure.
        EXPECT_EQ(*failure, "saved " + dir.file("qvl.cfg") +
                                ", but could not make it safe on disk: Input/output error");
        EXPECT_EQ(read_file(dir.file("qvl.cfg")), content);
      } else {
        EXPECT_EQ(*failure, "could not save " + dir.file("qvl.cfg") + ": Input/output error");
        EXPECT_EQ(read_file(dir.file("qvl.cfg")), kOld);
        EXPECT_EQ(mode_of(dir.file("qvl.cfg")), 0640u);
      }
    }
  }
}

TEST(ReplaceFile, AFailedCleanUpStillReportsTheFirstReason) {
  TempDir dir;
  write_file(dir.file("qvl.cfg"), kOld);
  FaultyFileSystem fs(dir.path());
  fs.fail(FaultStep::Rename, 1, ENOSPC);
  fs.fail(FaultStep::Remove, 1, EIO);
  const auto failure = replace_file(fs, dir.path(), "qvl.cfg", "new\r\n");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "could not save " + dir.file("qvl.cfg") + ": " + std::strerror(ENOSPC));
  EXPECT_EQ(read_file(dir.file("qvl.cfg")), kOld);
}

}  // namespace
}  // namespace qvl
