/*
 * Saves small files through replace_file and update_file in throwaway directories, then checks
 * what is on disk: content, permission bits, links, the lock and leftover temporary names. Both
 * calls return an empty optional on success and otherwise a sentence saying what went wrong, so
 * the tests compare that text as well as the disk. PosixFileSystem makes the real calls;
 * FaultyFileSystem also records the temporary names tried, counts the calls of each step and can
 * fail a chosen one. A save resolves links, takes the lock beside the real target, writes a
 * temporary file and renames it over the target, so a failure before the rename must leave the old
 * file as it was.
 */
#include "store/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness/faulty_filesystem.h"
#include "harness/temp_dir.h"
#include "platform/posix_filesystem.h"

namespace qvl {
namespace {

using testing::FaultStep;
using testing::FaultyFileSystem;
using testing::file_exists;
using testing::read_file;
using testing::TempDir;
using testing::temporary_files;
using testing::write_file;

const std::string kOld = "[config] 1\r\n; the old file\r\n";

// The line is 24 bytes with its CR LF, so the loop ends after 6400 lines at exactly 150 * 1024 =
// 153600 bytes.
std::string big_content() {
  // More than one write block, so a failure can strike a later write.
  std::string content;
  while (content.size() < 150 * 1024) content += "a line of the new file\r\n";
  return content;
}

// Follows links, so for a linked name this gives the mode of the file behind it. The mask drops
// the file type: a regular file with 0100640 gives 0640.
unsigned mode_of(const std::string& path) {
  // Zeroed, so that a failed stat yields mode 0 beside the reported failure, not a stray value.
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
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
}

TEST(ReplaceFile, CreatesAMissingFile) {
  TempDir dir;
  PosixFileSystem fs(dir.path());
  EXPECT_EQ(replace_file(fs, dir.path(), "qvl.mrk", "TBT.TXT  0 0 0 0\r\n"), std::nullopt);
  EXPECT_EQ(read_file(dir.file("qvl.mrk")), "TBT.TXT  0 0 0 0\r\n");
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
}

// The three modes differ in their group and other bits, so no single default mode for new files
// could pass all rounds. chmod sets them because, unlike file creation, it is not subject to the
// umask.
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

// What may stand at a temporary name: left from a crashed save, or put there by someone else.
enum class Obstacle { StaleFile, HardLink, SymbolicLink, DanglingLink, Fifo };

// Puts one obstacle at `at`. The two symbolic link kinds are made alike; what makes one dangle is
// that the caller has not created `victim`. A hard link needs `victim` to exist already. A failed
// ASSERT here returns from this function only, not from the test that called it.
void plant(Obstacle obstacle, const std::string& at, const std::string& victim) {
  switch (obstacle) {
    case Obstacle::StaleFile:
      write_file(at, std::string(1000, 'x'));
      break;
    case Obstacle::HardLink:
      ASSERT_EQ(::link(victim.c_str(), at.c_str()), 0);
      break;
    case Obstacle::SymbolicLink:
    case Obstacle::DanglingLink:
      ASSERT_EQ(::symlink(victim.c_str(), at.c_str()), 0);
      break;
    case Obstacle::Fifo:
      ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
      break;
  }
}

// The name the next save will try first: the one after the last name a save used.
std::string next_temp_name(const std::string& last_used) {
  // The last dash, because "qvl-tmp" has one of its own and the directory may have more. A name
  // ending in "qvl-tmp.4711-3" gives one ending in "qvl-tmp.4711-4".
  const std::size_t dash = last_used.rfind('-');
  return last_used.substr(0, dash + 1) + std::to_string(std::stoul(last_used.substr(dash + 1)) + 1);
}

TEST(ReplaceFile, NothingStandingAtATemporaryNameIsOpenedOrTouched) {
  // Each obstacle at the old fixed name and at the name the save is about to try: the save
  // passes it over, and a linked file keeps its content (a FIFO opened for writing would hang).
  for (const Obstacle obstacle : {Obstacle::StaleFile, Obstacle::HardLink, Obstacle::SymbolicLink,
                                  Obstacle::DanglingLink, Obstacle::Fifo}) {
    SCOPED_TRACE(static_cast<int>(obstacle));
    TempDir dir;
    write_file(dir.file("qvl.cfg"), kOld);
    FaultyFileSystem fs(dir.path());
    // A first save, with nothing in its way, shows which number was used last, and so which name
    // to block.
    ASSERT_EQ(replace_file(fs, dir.path(), "qvl.cfg", "first\r\n"), std::nullopt);
    const std::string next = next_temp_name(fs.created_paths.back());
    EXPECT_TRUE(next.starts_with(dir.file("qvl-tmp." + std::to_string(::getpid()) + "-"))) << next;

    const std::string victim = dir.file("victim");
    // Left missing for the dangling link: opening that link for writing with creation allowed
    // would make the file appear, which is checked below.
    if (obstacle != Obstacle::DanglingLink) write_file(victim, "precious\n");
    const std::vector<std::string> planted = {next, dir.file("qvl-tmp.$$$")};
    for (const std::string& at : planted) plant(obstacle, at, victim);
    // Taken after planting, so the comparison at the end shows both that no obstacle was removed
    // and that the save left nothing of its own.
    const std::vector<std::string> names_before = temporary_files(dir.path());

    // Forgets the first save, so that the two names counted below both belong to the second: the
    // blocked one, recorded although it was refused, and the one after it.
    fs.created_paths.clear();
    EXPECT_EQ(replace_file(fs, dir.path(), "qvl.cfg", "new\r\n"), std::nullopt);
    EXPECT_EQ(read_file(dir.file("qvl.cfg")), "new\r\n");
    ASSERT_EQ(fs.created_paths.size(), 2u) << "the taken name is passed over for the next one";
    EXPECT_EQ(fs.created_paths[0], next);
    if (obstacle == Obstacle::DanglingLink) {
      EXPECT_FALSE(file_exists(victim));
    } else {
      EXPECT_EQ(read_file(victim), "precious\n");
    }
    for (const std::string& at : planted) {
      // lstat looks at the obstacle itself. stat would follow a symbolic link, describing the
      // victim or failing where the link dangles.
      struct stat info {};
      ASSERT_EQ(::lstat(at.c_str(), &info), 0) << at;
      EXPECT_EQ(S_ISFIFO(info.st_mode), obstacle == Obstacle::Fifo) << at;
      EXPECT_EQ(S_ISLNK(info.st_mode),
                obstacle == Obstacle::SymbolicLink || obstacle == Obstacle::DanglingLink)
          << at;
    }
    EXPECT_EQ(temporary_files(dir.path()), names_before) << "only what was planted is there";
  }
}

// Each rename frees the temporary name it used, yet the next save must not take it again. Three
// saves with nothing in the way record three paths, and the set keeps three only if they all
// differ.
TEST(ReplaceFile, EachSaveCreatesANewTemporaryNameOfItsOwn) {
  TempDir dir;
  FaultyFileSystem fs(dir.path());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(replace_file(fs, dir.path(), "qvl.mrk", "x\r\n"), std::nullopt);
  }
  ASSERT_EQ(fs.created_paths.size(), 3u);
  const std::set<std::string> names(fs.created_paths.begin(), fs.created_paths.end());
  EXPECT_EQ(names.size(), 3u);
  for (const std::string& name : names) {
    EXPECT_TRUE(name.starts_with(dir.file("qvl-tmp." + std::to_string(::getpid()) + "-"))) << name;
  }
}

// The configuration directory holds only a link, and the real file lies in another directory. The
// save must replace the file at the end of the links, with its temporary file and its lock in that
// directory; renaming over the link would turn it into a plain file and leave the real one old.
TEST(ReplaceFile, SavesThroughASymbolicLinkAndKeepsTheLink) {
  struct Case {
    std::string name;
    std::string link;  // what the link in the configuration directory says
    bool chained;      // through a second link in the other directory
  };
  const std::vector<Case> cases = {
      {"absolute link", "", false},
      {"relative link", "../real/qvl.cfg", false},
      {"link to a link", "", true},
  };
  // An empty `link` stands for the absolute path of the target. The relative one counts from the
  // directory holding the link: conf/ and ../real/qvl.cfg lead to real/qvl.cfg. The chained case
  // goes from conf/qvl.cfg to real/middle to real/qvl.cfg.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir top;
    ASSERT_EQ(::mkdir(top.file("conf").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(top.file("real").c_str(), 0755), 0);
    const std::string conf = top.file("conf/");
    const std::string target = top.file("real/qvl.cfg");
    write_file(target, kOld);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    std::string points_to = c.link.empty() ? target : c.link;
    if (c.chained) {
      ASSERT_EQ(::symlink(target.c_str(), top.file("real/middle").c_str()), 0);
      points_to = top.file("real/middle");
    }
    ASSERT_EQ(::symlink(points_to.c_str(), (conf + "qvl.cfg").c_str()), 0);

    PosixFileSystem fs(conf);
    EXPECT_EQ(replace_file(fs, conf, "qvl.cfg", "new\r\n"), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::lstat((conf + "qvl.cfg").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    EXPECT_EQ(read_file(target), "new\r\n");
    EXPECT_EQ(mode_of(target), 0640u);
    EXPECT_EQ(temporary_files(conf), std::vector<std::string>{});
    EXPECT_EQ(temporary_files(top.file("real/")), std::vector<std::string>{});
    // Every copy saving this file takes the lock beside the file it replaces.
    EXPECT_TRUE(file_exists(top.file("real/qvl.lock")));
    EXPECT_FALSE(file_exists(conf + "qvl.lock"));
  }
}

// The two names point at each other, so there is no file at the end to replace. The save must give
// up with the system's own reason.
TEST(ReplaceFile, ALoopOfLinksIsReportedAndNothingIsWritten) {
  TempDir dir;
  ASSERT_EQ(::symlink(dir.file("b").c_str(), dir.file("qvl.cfg").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("qvl.cfg").c_str(), dir.file("b").c_str()), 0);
  PosixFileSystem fs(dir.path());
  EXPECT_EQ(replace_file(fs, dir.path(), "qvl.cfg", "new\r\n"),
            "could not save " + dir.file("qvl.cfg") + ": " + std::strerror(ELOOP));
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
}

TEST(ReplaceFile, ASaveWhileAnotherHoldsTheLockFailsAndKeepsTheFile) {
  TempDir dir;
  write_file(dir.file("qvl.mrk"), "other.txt  1 2 3 4\r\n");
  PosixFileSystem holder(dir.path());
  std::error_code error;
  // A wait of 0 ms means one try. The lock lasts as long as the returned object, which is why it
  // is kept in a variable.
  std::unique_ptr<FileLock> held = holder.lock(dir.file("qvl.lock"), std::chrono::milliseconds(0), error);
  ASSERT_TRUE(held) << error.message();

  PosixFileSystem fs(dir.path());
  // Counts the calls of the rewrite, which gets the old content and returns the whole new content.
  // Content read before the lock was held could be out of date by the time it is written back,
  // losing the other copy's lines.
  int rewrites = 0;
  const auto rewrite = [&](std::string_view old) {
    ++rewrites;
    return std::string(old) + "tbt.txt  1 0 0 0\r\n";
  };
  EXPECT_EQ(
      update_file(fs, dir.path(), "qvl.mrk", WhenMissing::StartEmpty, rewrite, std::chrono::milliseconds(0)),
      "could not save " + dir.file("qvl.mrk") + ": another copy of qvl is saving");
  EXPECT_EQ(rewrites, 0) << "nothing is read or built without the lock";
  EXPECT_EQ(read_file(dir.file("qvl.mrk")), "other.txt  1 2 3 4\r\n");
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});

  // Destroying the object gives the lock up. The same call now succeeds, and its line follows the
  // one already there.
  held.reset();
  EXPECT_EQ(
      update_file(fs, dir.path(), "qvl.mrk", WhenMissing::StartEmpty, rewrite, std::chrono::milliseconds(0)),
      std::nullopt);
  EXPECT_EQ(read_file(dir.file("qvl.mrk")), "other.txt  1 2 3 4\r\ntbt.txt  1 0 0 0\r\n");
}

TEST(ReplaceFile, TheLockIsHeldFromTheReadToTheRename) {
  // While a save holds the lock, nobody else gets it; once it has returned, the lock is free.
  TempDir dir;
  write_file(dir.file("qvl.cfg"), kOld);
  FaultyFileSystem fs(dir.path());
  PosixFileSystem other(dir.path());
  // Starts false, so the test also fails if the hook is never called.
  bool refused_while_saving = false;
  // Tries for the lock from a second file system at the moment the save has it; the rewrite below
  // tries again while the new content is being built. Asking for LockBusy tells a held lock from
  // one that could not be opened.
  fs.on_locked = [&] {
    std::error_code error;
    refused_while_saving = !other.lock(dir.file("qvl.lock"), std::chrono::milliseconds(0), error) &&
                           error == FileError::LockBusy;
  };
  std::string seen;
  EXPECT_EQ(update_file(fs, dir.path(), "qvl.cfg", WhenMissing::Fail,
                        [&](std::string_view old) {
                          // Copied into a string, since the view need not outlive the call.
                          seen = old;
                          std::error_code error;
                          EXPECT_FALSE(other.lock(dir.file("qvl.lock"), std::chrono::milliseconds(0), error));
                          return std::string("new\r\n");
                        }),
            std::nullopt);
  EXPECT_TRUE(refused_while_saving);
  EXPECT_EQ(seen, kOld);
  std::error_code error;
  EXPECT_TRUE(other.lock(dir.file("qvl.lock"), std::chrono::milliseconds(0), error));
  // The tries made through `other` are not counted here, so this is the save's own single lock.
  EXPECT_EQ(fs.calls(FaultStep::Lock), 1);
}

// A file cannot be renamed over a directory. The reason must reach the message, and the temporary
// file must not stay behind.
TEST(ReplaceFile, ATargetThatIsADirectoryIsReportedAndLeftAlone) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("qvl.mrk").c_str(), 0755), 0);
  PosixFileSystem fs(dir.path());
  const auto failure = replace_file(fs, dir.path(), "qvl.mrk", "x\r\n");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "could not save " + dir.file("qvl.mrk") + ": " + std::strerror(EISDIR));
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
}

TEST(ReplaceFile, AReadOnlyDirectoryIsReported) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "running as root, where a read-only directory still accepts new files; "
                    "the same refusal is injected in ReplaceFile.ARefusedTemporaryFileIsReported";
  }
  TempDir dir;
  write_file(dir.file("qvl.cfg"), kOld);
  // Mode 0555 still lets the old file be opened and read, but no name in the directory can be
  // created, renamed or removed, and a replacement needs that.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  PosixFileSystem fs(dir.path());
  // The result is kept and the directory made writable again before the first ASSERT, which would
  // return from the test and leave a directory that cannot be emptied.
  const auto failure = replace_file(fs, dir.path(), "qvl.cfg", "new\r\n");
  ::chmod(dir.path().c_str(), 0755);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "could not save " + dir.file("qvl.cfg") + ": Permission denied");
  EXPECT_EQ(read_file(dir.file("qvl.cfg")), kOld);
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
}

TEST(ReplaceFile, ARefusedTemporaryFileIsReported) {
  // What a read-only directory does to an ordinary user: the temporary file cannot be created.
  TempDir dir;
  write_file(dir.file("qvl.cfg"), kOld);
  FaultyFileSystem fs(dir.path());
  // A name already taken makes the save try the next one; a refusal such as EACCES must end it.
  fs.fail(FaultStep::CreateTemp, 1, EACCES);
  const auto failure = replace_file(fs, dir.path(), "qvl.cfg", "new\r\n");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "could not save " + dir.file("qvl.cfg") + ": Permission denied");
  EXPECT_EQ(read_file(dir.file("qvl.cfg")), kOld);
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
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

  // Noted from the clean run before any fault is set. Steps it never called are left out: a fault
  // there would not strike, and the save would succeed where a failure is expected.
  std::map<FaultStep, int> calls;
  for (FaultStep step : testing::all_fault_steps()) {
    if (fs.calls(step) > 0) calls[step] = fs.calls(step);
  }
  std::set<FaultStep> steps_taken;
  for (const auto& [step, count] : calls) steps_taken.insert(step);
  // Pins down the steps, so that one added or dropped shows up here. Remove is absent because a
  // clean replacement has nothing to clear away.
  EXPECT_EQ(steps_taken,
            (std::set<FaultStep>{FaultStep::Lock, FaultStep::LinkTarget, FaultStep::CreateTemp,
                                 FaultStep::Write, FaultStep::Flush, FaultStep::Sync, FaultStep::Close,
                                 FaultStep::SetPermissions, FaultStep::Rename, FaultStep::SyncDirectory}));
  // With two writes or more, the loop below also fails one after part of the content is already in
  // the temporary file.
  EXPECT_GE(calls[FaultStep::Write], 2);

  for (const auto& [step, count] : calls) {
    for (int nth = 1; nth <= count; ++nth) {
      SCOPED_TRACE(std::string(testing::fault_step_name(step)) + " call " + std::to_string(nth));
      // Each round starts from the old content and mode, because the round that fails the
      // directory sync leaves the new file in place. Clearing the faults keeps an earlier one from
      // striking in this round.
      write_file(dir.file("qvl.cfg"), kOld);
      ASSERT_EQ(::chmod(dir.file("qvl.cfg").c_str(), 0640), 0);
      fs.clear_faults();
      fs.fail(step, nth, EIO);

      const auto failure = replace_file(fs, dir.path(), "qvl.cfg", content);
      ASSERT_TRUE(failure.has_value());
      // Holds for both outcomes: before the rename the temporary file must be removed, and after
      // it the name is gone because it became the target.
      EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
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

// The rename fails with ENOSPC, then removing the temporary file fails with EIO. The message must
// name ENOSPC, the reason the save failed, and not the later error. Leftover files are not
// checked, since the removal itself was refused.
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
