// Saves driven from the keyboard, with the file system failing at each step of the save in
// turn: the file being replaced stays byte for byte as it was (or, when only the directory sync
// failed, holds the new content), no temporary file is left behind, row 24 says what happened,
// and qvl goes on.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "harness/faulty_filesystem.h"
#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qvl::testing::all_fault_steps;
using qvl::testing::FaultStep;
using qvl::testing::FaultyFileSystem;
using qvl::testing::fault_step_name;
using qvl::testing::file_exists;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::SessionSpec;
using qvl::testing::TempDir;
using qvl::testing::write_file;

const fs::path kExamples = fs::path(QVL_SOURCE_DIR) / "examples";

// The error each step fails with: what a read-only directory, a full disk or a failing disk
// gives at that step.
int error_for(FaultStep step) {
  switch (step) {
    case FaultStep::CreateTemp: return EACCES;
    case FaultStep::Write: return ENOSPC;
    case FaultStep::Rename: return EXDEV;
    case FaultStep::SetPermissions: return EPERM;
    default: return EIO;
  }
}

// Row 24 shows a long message up to column 80.
std::string row_24_of(const std::string& message) { return message.substr(0, 80); }

// Calls of each step that one run makes.
std::map<FaultStep, int> count_calls(const FaultyFileSystem& fs) {
  std::map<FaultStep, int> calls;
  for (FaultStep step : all_fault_steps()) calls[step] = fs.calls(step);
  return calls;
}

class SaveFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(kExamples / "tbt-comma.txt", dir_.file("tbt-comma.txt"));
    fs::copy_file(kExamples / "qvl.cfg", dir_.file("qvl.cfg"));  // option 7 on: row 24 is spoken
  }

  SessionResult run(FaultyFileSystem& file_system, const std::string& keys) {
    SessionSpec spec;
    spec.dir = dir_.path();
    spec.args = {"tbt-comma.txt", "out.txt"};
    spec.keys = keys;
    spec.fs = &file_system;
    return run_session(spec);
  }

  // Fails every call of every step that the save made in a clean run, one run each, and
  // checks the file after each. `keys` must end with the key that saves. Returns the number of
  // failure points.
  int fail_each_step(const std::string& name, const std::string& keys) {
    const std::string path = dir_.file(name);
    const std::string old_content = file_exists(path) ? read_file(path) : std::string();

    FaultyFileSystem before_save(dir_.path());
    run(before_save, keys.substr(0, keys.size() - 1));
    FaultyFileSystem clean(dir_.path());
    const SessionResult saved = run(clean, keys);
    EXPECT_FALSE(saved.ended) << saved.dump();
    const std::string new_content = read_file(path);
    EXPECT_NE(new_content, old_content) << "the save must change the file to show anything";

    const auto calls_before = count_calls(before_save);
    const auto calls_total = count_calls(clean);
    int points = 0;
    for (FaultStep step : all_fault_steps()) {
      const int first = calls_before.at(step) + 1;
      for (int nth = first; nth <= calls_total.at(step); ++nth) {
        SCOPED_TRACE(std::string(fault_step_name(step)) + " call " + std::to_string(nth - first + 1));
        ++points;
        write_file(path, old_content);
        FaultyFileSystem failing(dir_.path());
        failing.fail(step, nth, error_for(step));
        const SessionResult r = run(failing, keys);

        const std::string reason = std::strerror(error_for(step));
        const std::string message =
            step == FaultStep::SyncDirectory
                ? "saved " + path + ", but could not make it safe on disk: " + reason
                : "could not save " + path + ": " + reason;
        EXPECT_EQ(read_file(path), step == FaultStep::SyncDirectory ? new_content : old_content);
        EXPECT_FALSE(file_exists(dir_.file("qvl-tmp.$$$")));
        EXPECT_EQ(r.row(24), row_24_of(message));
        const std::vector<std::string> spoken = r.spoken();
        EXPECT_EQ(spoken.empty() ? std::string() : spoken.back(), message) << "heard whole";
        EXPECT_FALSE(r.ended) << "qvl goes on after a failed save";
      }
    }
    return points;
  }

  TempDir dir_;
};

TEST_F(SaveFaults, ABookmarkSaveFailingAtAnyStepKeepsQvlMrk) {
  // Another catalogue's line and this catalogue's old line; the save moves bookmark 2.
  write_file(dir_.file("qvl.mrk"), "bbr.txt  1 2 3 4\r\ntbt-comma.txt  2 0 0 0\r\n");
  const int points = fail_each_step("qvl.mrk", "<Enter><Enter><C-F10>b");
  // Read the old file, create, write, flush, sync, close, keep the permissions, rename, sync
  // the directory: at least one call of each.
  EXPECT_GE(points, 9);
  std::printf("[ info ] bookmark save: %d failure points\n", points);
}

TEST_F(SaveFaults, TheFirstBookmarkSaveFailingAtAnyStepLeavesNoFile) {
  FaultyFileSystem clean(dir_.path());
  run(clean, "<C-F9>b");
  ASSERT_EQ(read_file(dir_.file("qvl.mrk")), "tbt-comma.txt  1 0 0 0\r\n");
  fs::remove(dir_.file("qvl.mrk"));

  for (FaultStep step : {FaultStep::CreateTemp, FaultStep::Write, FaultStep::Flush, FaultStep::Sync,
                         FaultStep::Close, FaultStep::Rename}) {
    SCOPED_TRACE(fault_step_name(step));
    FaultyFileSystem failing(dir_.path());
    failing.fail(step, clean.calls(step), error_for(step));
    const SessionResult r = run(failing, "<C-F9>b");
    EXPECT_FALSE(file_exists(dir_.file("qvl.mrk")));
    EXPECT_FALSE(file_exists(dir_.file("qvl-tmp.$$$")));
    EXPECT_EQ(r.row(24), row_24_of("could not save " + dir_.file("qvl.mrk") + ": " +
                                   std::strerror(error_for(step))));
  }
}

}  // namespace
