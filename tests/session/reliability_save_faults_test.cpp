// Saves driven from the keyboard, with the file system failing at each step of the save in
// turn: the file being replaced stays byte for byte as it was (or, when only the directory sync
// failed, holds the new content), no temporary file is left behind, row 24 says what happened,
// and qvl goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "harness/faulty_filesystem.h"
#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qvl::testing::all_fault_steps;
using qvl::testing::fault_step_name;
using qvl::testing::FaultStep;
using qvl::testing::FaultyFileSystem;
using qvl::testing::file_exists;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::SessionSetup;
using qvl::testing::temporary_files;
using qvl::testing::write_file;

const fs::path kExamples = fs::path(QVL_SOURCE_DIR) / "examples";

// The error each step fails with: what a read-only directory, a full disk or a failing disk
// gives at that step.
int error_for(FaultStep step) {
  switch (step) {
    case FaultStep::CreateTemp:
      return EACCES;
    case FaultStep::Write:
      return ENOSPC;
    case FaultStep::Rename:
      return EXDEV;
    case FaultStep::SetPermissions:
      return EPERM;
    default:
      return EIO;
  }
}

// Row 24 shows a long message up to column 80.
// A row-24 message as the screen shows it: one longer than the row begins as many rows higher as
// it needs to end on row 24, broken between words; joined here with a space at each break.
std::string message_rows(const SessionResult& r, const std::string& message) {
  std::string shown = r.row(24);
  for (int row = 23; row >= 1 && shown.size() < message.size(); --row) shown = r.row(row) + " " + shown;
  return shown;
}

// Calls of each step that one run makes.
std::map<FaultStep, int> count_calls(const FaultyFileSystem& fs) {
  std::map<FaultStep, int> calls;
  for (FaultStep step : all_fault_steps()) calls[step] = fs.calls(step);
  return calls;
}

class SaveFaults : public qvl::testing::SessionFixture {
 protected:
  void SetUp() override {
    copy_catalogue(kExamples / "tbt-comma.txt");
    copy_config(kExamples / "qvl.cfg");  // option 7 on: row 24 is spoken
  }

  SessionResult run(FaultyFileSystem& file_system, const std::string& keys) {
    SessionSetup s = setup(keys);
    s.fs = &file_system;
    return run_session(s);
  }

  struct FailurePoint {
    FaultStep step;
    int nth;        // the call to fail, counted from the start of the run
    int in_action;  // the same call counted within the action
  };

  // Every call of every step that `action_key` makes after `keys_before`, learnt from clean
  // runs with and without it. The clean run with it is left in place.
  std::vector<FailurePoint> failure_points(const std::string& keys_before, const std::string& action_key) {
    FaultyFileSystem before(dir_.path());
    run(before, keys_before);
    FaultyFileSystem clean(dir_.path());
    const SessionResult done = run(clean, keys_before + action_key);
    EXPECT_FALSE(done.ended) << done.dump();
    const auto calls_before = count_calls(before);
    const auto calls_total = count_calls(clean);
    std::vector<FailurePoint> points;
    for (FaultStep step : all_fault_steps()) {
      for (int nth = calls_before.at(step) + 1; nth <= calls_total.at(step); ++nth) {
        points.push_back({step, nth, nth - calls_before.at(step)});
      }
    }
    return points;
  }

  // Fails each call of each step that the save made in a clean run, one run each, and checks
  // after each that the file is as it was, no temporary file is left, and the user was told.
  // Returns the number of failure points.
  int fail_each_step(const std::string& name, const std::string& keys_before, const std::string& save_key) {
    const std::string path = dir_.file(name);
    const std::string old_content = file_exists(path) ? read_file(path) : std::string();
    const std::vector<FailurePoint> points = failure_points(keys_before, save_key);
    const std::string new_content = read_file(path);
    EXPECT_NE(new_content, old_content) << "the save must change the file to show anything";

    for (const FailurePoint& point : points) {
      SCOPED_TRACE(std::string(fault_step_name(point.step)) + " call " + std::to_string(point.in_action));
      write_file(path, old_content);
      FaultyFileSystem failing(dir_.path());
      failing.fail(point.step, point.nth, error_for(point.step));
      const SessionResult r = run(failing, keys_before + save_key);

      const std::string reason = std::strerror(error_for(point.step));
      const bool replaced = point.step == FaultStep::SyncDirectory;
      const std::string message = replaced
                                      ? "saved " + path + ", but could not make it safe on disk: " + reason
                                      : "could not save " + path + ": " + reason;
      EXPECT_EQ(read_file(path), replaced ? new_content : old_content);
      EXPECT_EQ(temporary_files(dir_.path()), std::vector<std::string>{});
      EXPECT_EQ(message_rows(r, message), message) << "shown whole";
      // The sample configuration has option 18 on: a configuration save's failure is heard with
      // its result first.
      const std::string heard =
          name == "qvl.cfg" && !replaced ? "not saved: " + path + ": " + reason : message;
      const std::vector<std::string> spoken = r.spoken();
      EXPECT_EQ(spoken.empty() ? std::string() : spoken.back(), heard) << "heard whole";
      EXPECT_FALSE(r.ended) << "qvl goes on after a failed save";
    }
    return static_cast<int>(points.size());
  }
};

TEST_F(SaveFaults, ABookmarkSaveFailingAtAnyStepKeepsQvlMrk) {
  // Another catalogue's line and this catalogue's old line; the save moves bookmark 2.
  write_file(dir_.file("qvl.mrk"), "bbr.txt  1 2 3 4\r\ntbt-comma.txt  2 0 0 0\r\n");
  const int points = fail_each_step("qvl.mrk", "<Enter><Enter><C-F10>", "b");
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
    EXPECT_EQ(temporary_files(dir_.path()), std::vector<std::string>{});
    const std::string message =
        "could not save " + dir_.file("qvl.mrk") + ": " + std::strerror(error_for(step));
    EXPECT_EQ(message_rows(r, message), message);
  }
}

TEST_F(SaveFaults, AnOptionsSaveFailingAtAnyStepKeepsQvlCfg) {
  // F2, Enter: the speech options; Enter turns option 1 off; s saves section 1.
  const int points = fail_each_step("qvl.cfg", "<F2><Enter><Enter>", "s");
  EXPECT_GE(points, 9);
  std::printf("[ info ] options save: %d failure points\n", points);
}

TEST_F(SaveFaults, AnAutoSaveOfANewTermFailingAtAnyStepKeepsQvlCfg) {
  // Option 16 is on in the sample configuration: Ctrl-A adds the author and saves section 4.
  const int points = fail_each_step("qvl.cfg", "<Enter><Enter><Enter>", "<C-a>");
  EXPECT_GE(points, 9);
  std::printf("[ info ] auto-search save: %d failure points\n", points);
}

// The writer only appends: whatever step fails, the file is left byte for byte as it was, the
// user hears why, and the entry is neither counted nor marked.
TEST_F(SaveFaults, AnAppendFailingAtAnyStepChangesNothingAlreadyInTheFile) {
  const std::string old_content = "an entry appended last week\r\n";
  write_file(dir_.file("out.txt"), old_content);
  const std::vector<FailurePoint> points = failure_points("", "w");
  const std::string entry = read_file(dir_.file("out.txt")).substr(old_content.size());
  ASSERT_FALSE(entry.empty());
  for (const FailurePoint& point : points) {
    SCOPED_TRACE(std::string(fault_step_name(point.step)) + " call " + std::to_string(point.in_action));
    write_file(dir_.file("out.txt"), old_content);
    FaultyFileSystem failing(dir_.path());
    failing.fail(point.step, point.nth, error_for(point.step));
    const SessionResult r = run(failing, "w/");
    const std::string after = read_file(dir_.file("out.txt"));
    EXPECT_EQ(after, old_content);
    const std::vector<std::string> spoken = r.spoken();
    const bool told = std::any_of(spoken.begin(), spoken.end(), [&](const std::string& text) {
      return text.starts_with("Not appended: ") &&
             text.find(std::strerror(error_for(point.step))) != std::string::npos;
    });
    EXPECT_TRUE(told) << "the user hears that the entry was not appended, and why";
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "appended"), 0);
    EXPECT_NE(r.dump().find("BOOKS APPENDED IN THIS SESSION: 0"), std::string::npos) << r.dump();
  }
  EXPECT_GE(points.size(), 5u);  // open, write, flush, sync, close
  std::printf("[ info ] append: %zu failure points\n", points.size());
}

}  // namespace
