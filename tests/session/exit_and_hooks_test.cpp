// The exit screen (Esc), the command interpreter (Alt-E) and the batch hooks (Alt-F1 to F4):
// what is drawn and heard, which command runs with which arguments, and that the session comes
// back unchanged. Commands run through the recording process layer, and through the real one
// where it matters that a path with a space reaches the interpreter whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness/headless.h"
#include "harness/temp_dir.h"
#include "info_fixture.h"
#include "platform/posix_system.h"
#include "product.h"
#include "seams/processes.h"

namespace fs = std::filesystem;
using qvl::testing::kHarbourFirstEntrySpoken;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::write_file;

namespace {

// Row 8 of the exit screen and the spoken sequence are both checked against this one text, so what
// is drawn and what is heard must agree letter for letter.
constexpr const char* kDonation = "If you like this program please consider sending a donation to:";

// The cursor position is compared before the cells, so a cursor that moved over an unchanged
// picture already counts as a difference. Rows and columns count from 1, hence the inclusive loop
// bounds.
bool same_screen(const qvl::ScreenModel& a, const qvl::ScreenModel& b) {
  if (a.row() != b.row() || a.col() != b.col()) return false;
  for (int row = 1; row <= qvl::kScreenRows; ++row) {
    for (int col = 1; col <= qvl::kScreenCols; ++col) {
      if (!(a.cell(row, col) == b.cell(row, col))) return false;
    }
  }
  return true;
}

// Looks at the text of each row and not at colours or the cursor: a cleared screen counts as blank
// wherever its cursor stands.
bool blank(const qvl::ScreenModel& screen) {
  for (int row = 1; row <= qvl::kScreenRows; ++row) {
    if (!screen.row_text(row).empty()) return false;
  }
  return true;
}

// The file must exist before its mode can be set. The mode given replaces the old one, leaving rwx
// for the owner and r-x for the group, so the real process layer can execute the script.
void make_executable(const std::string& path, const std::string& content) {
  write_file(path, content);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// Tests describe the environment in env_, and run() hands a copy of it to each session. The map
// lives as long as the test, so a loop that runs several sessions has to erase or overwrite what
// the previous round set.
class Hooks : public qvl::testing::HarbourSession {
 protected:
  // Moves qvl.cfg into a directory of its own, found along PATH; returns that directory.
  std::string config_elsewhere(const std::string& name) {
    // The trailing slash lets callers append a file name directly. It also goes into PATH as it
    // stands, and the expected arguments such as conf + "qvl-f1.bat" therefore hold exactly one
    // slash at that point.
    const std::string conf = dir_.file(name) + "/";
    fs::create_directory(conf);
    // A move and not a copy: with qvl.cfg gone from the working directory, the configuration has
    // to be found through PATH.
    fs::rename(dir_.file("qvl.cfg"), conf + "qvl.cfg");
    env_["PATH"] = conf;
    return conf;
  }
  SessionResult run(std::string keys, qvl::Processes* processes = nullptr) {
    qvl::testing::SessionSetup s = setup(std::move(keys));
    s.env = env_;
    s.processes = processes;
    // Several tests examine screens that were drawn and then replaced, such as the blank one
    // before a hand-over, and the final screen cannot show those.
    s.record_frames = true;
    return run_session(s);
  }
  std::map<std::string, std::string> env_;
};

// ---------------------------------------------------------------------------------------------
// Exit screen

TEST_F(Hooks, EscShowsTheExitScreenAndEndsWithStatusZero) {
  const auto r = run("<Esc>");
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(r.exit_status, 0);

  // The division rounds down, so an odd spare column falls on the right: nine letters get (80 - 9)
  // / 2 = 35 spaces before them. The size is unsigned, so the text must not be longer than 80
  // characters.
  auto centred = [](std::string text) { return std::string((80 - text.size()) / 2, ' ') + text; };
  EXPECT_EQ(r.row(1), centred(qvl::product::kTitle));
  EXPECT_EQ(r.row(2), "    " + std::string(qvl::product::kDescription));
  EXPECT_EQ(r.row(3), centred(qvl::product::kCredit));
  EXPECT_EQ(r.row(4), centred(qvl::product::kYear));
  EXPECT_EQ(r.row(5), centred(qvl::product::kVersion));
  EXPECT_EQ(r.row(6), "");
  EXPECT_EQ(r.row(8), kDonation);
  EXPECT_EQ(r.row(12), qvl::product::kAddress1);
  EXPECT_EQ(r.row(13), qvl::product::kAddress2);
  EXPECT_EQ(r.row(14), qvl::product::kAddress3);
  EXPECT_EQ(r.row(15), "");
  EXPECT_EQ(r.row(16), "Thank You");
  EXPECT_EQ(r.row(17), "");
  // "Thank You" fills columns 1 to 9 of row 16, so the cursor rests in column 10, right behind it.
  EXPECT_EQ(r.screen.row(), 16);
  EXPECT_EQ(r.screen.col(), 10);
  // The title's first letter and every letter of "Thank You" in bright white on black.
  const auto& title_start = r.cell(1, static_cast<int>(r.row(1).find_first_not_of(' ')) + 1);
  EXPECT_EQ(title_start.fg, 15);
  EXPECT_EQ(title_start.bg, 0);
  for (int col = 1; col <= 9; ++col) {
    EXPECT_EQ(r.cell(16, col).fg, 15) << col;
    EXPECT_EQ(r.cell(16, col).bg, 0) << col;
  }

  std::vector<std::string> expected = kHarbourFirstEntrySpoken;
  for (const char* text : {qvl::product::kTitle, qvl::product::kDescription, qvl::product::kCredit,
                           qvl::product::kYear, qvl::product::kVersion, kDonation, qvl::product::kAddress1,
                           qvl::product::kAddress2, qvl::product::kAddress3, "Thank You"}) {
    // A product text that is empty is left out of the expected speech, although its row on the
    // screen is still checked.
    if (*text != '\0') expected.push_back(text);
  }
  const auto spoken = r.spoken();
  // Must stay an assertion that stops the test: with fewer texts than expected, the iterator
  // computed below would lie before the start of the list.
  ASSERT_GE(spoken.size(), expected.size());
  const auto tail_start = spoken.end() - static_cast<long>(expected.size());
  EXPECT_EQ(std::vector<std::string>(tail_start, spoken.end()), expected);
}

TEST_F(Hooks, EscEndsAtOnceAndSavesNothing) {
  // Read before the session starts, so that the comparison at the end would show any rewrite of
  // the configuration during the run.
  const std::string config_before = read_file(dir_.file("qvl.cfg"));
  const auto r = run("<Enter><C-F9><Esc>");
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(fs::exists(dir_.file("qvl.mrk"))) << "an unsaved bookmark stays unsaved";
  EXPECT_EQ(read_file(dir_.file("qvl.cfg")), config_before);
}

// ---------------------------------------------------------------------------------------------
// Command interpreter

TEST_F(Hooks, AltERunsTheUsersInterpreterAndRedrawsTheSameEntry) {
  // The space in the name is the point: the recorded command must hold this path as a single word.
  make_executable(dir_.file("my shell"), "#!/bin/sh\n");
  fs::create_directory(dir_.file("bin"));
  make_executable(dir_.file("bin/othersh"), "#!/bin/sh\n");
  struct Case {
    std::optional<std::string> shell;
    std::optional<std::string> path;
    std::string expected;
  };
  // An absent value means the variable is not set at all, while "" sets it to nothing. Both have
  // to lead to /bin/sh.
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt, "/bin/sh"},
      {"", std::nullopt, "/bin/sh"},
      {dir_.file("my shell"), std::nullopt, dir_.file("my shell")},
      {"othersh", dir_.file("bin"), "othersh"},  // found along PATH, as the process layer will
  };
  for (const Case& c : cases) {
    // Without these two erasures the SHELL or PATH of one case would still be set in the next,
    // where an absent value is meant to be unset.
    env_.erase("SHELL");
    env_.erase("PATH");
    if (c.shell) env_["SHELL"] = *c.shell;
    if (c.path) env_["PATH"] = *c.path;
    qvl::testing::RecordingProcesses processes;
    const auto r = run("<A-e>", &processes);
    // The outer list holds the commands run and the inner one the words of a command: exactly one
    // command, made of the interpreter alone with no arguments.
    EXPECT_EQ(processes.runs, (std::vector<std::vector<std::string>>{{c.expected}})) << c.expected;
    EXPECT_EQ(r.suspends, 1) << c.expected;
    // The screen was cleared and shown before the hand-over, then the entry came back whole.
    ASSERT_GE(r.frames.size(), 2u);
    // The scan below begins at the second recorded frame, so a blank first frame is not taken for
    // the clearing before the hand-over.
    bool blank_before_entry = false;
    for (std::size_t i = 1; i < r.frames.size(); ++i) {
      blank_before_entry = blank_before_entry || blank(r.frames[i]);
    }
    EXPECT_TRUE(blank_before_entry) << c.expected;
    EXPECT_EQ(r.row(1), "RC 2001");
    const auto spoken = r.spoken();
    // The entry is heard once at the start and once after the interpreter returns, which makes at
    // least two full sets. This also keeps the step back of five texts inside the list; that 5 has
    // to match the length of kHarbourFirstEntrySpoken.
    ASSERT_GE(spoken.size(), 2 * kHarbourFirstEntrySpoken.size());
    EXPECT_EQ(std::vector<std::string>(spoken.end() - 5, spoken.end()), kHarbourFirstEntrySpoken)
        << "the same entry is heard again";
  }
}

TEST_F(Hooks, AnInterpreterThatCannotBeStartedIsNamedOnTheInfoLine) {
  make_executable(dir_.file("plain file"), "#!/bin/sh\n");
  fs::permissions(dir_.file("plain file"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directory(dir_.file("a directory"));
  // The hook file has to exist for Alt-F1 to get as far as the interpreter. Without it the key
  // would do nothing and no message would appear.
  make_executable(dir_.file("qvl-f1.bat"), "true\n");
  // Four ways to fail: an absolute path with no file, a file without execute permission, a
  // directory, and a bare name to be looked up.
  for (const std::string& shell : {std::string("/nonexistent/sh"), dir_.file("plain file"),
                                   dir_.file("a directory"), std::string("no-such-shell-anywhere")}) {
    env_["SHELL"] = shell;
    for (const std::string key : {"<A-e>", "<A-F1>"}) {
      qvl::testing::RecordingProcesses processes;
      const auto r = run(key, &processes);
      const std::string message = "could not start the command interpreter " + shell;
      EXPECT_TRUE(processes.runs.empty()) << shell;
      EXPECT_EQ(r.suspends, 0) << shell << ": the terminal was never handed over";
      // The row holds 80 columns, so a long path is cut off on the screen, while the spoken
      // message searched for below must be complete.
      EXPECT_EQ(r.row(24), message.substr(0, 80)) << shell;
      EXPECT_EQ(r.row(1), "RC 2001") << shell;
      const auto spoken = r.spoken();
      const auto said = std::find(spoken.begin(), spoken.end(), message);
      ASSERT_NE(said, spoken.end()) << shell << ": option 7 is on, so the message is heard";
      // Everything after the message is compared, so the entry must be heard again in full and
      // nothing else may follow it.
      EXPECT_EQ(std::vector<std::string>(said + 1, spoken.end()), kHarbourFirstEntrySpoken);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Batch hooks

TEST_F(Hooks, AltFnRunsItsBatchFileFromTheConfigurationDirectory) {
  const std::string conf = config_elsewhere("conf");
  // Each of the four files exists, so a key wired to the wrong number would still run something.
  // The recorded path then shows the mistake.
  for (int n = 1; n <= 4; ++n) write_file(conf + "qvl-f" + std::to_string(n) + ".bat", "true\n");
  env_["SHELL"] = "/bin/sh";
  for (int n = 1; n <= 4; ++n) {
    qvl::testing::RecordingProcesses processes;
    const auto r = run("<A-F" + std::to_string(n) + ">", &processes);
    const std::vector<std::string> argv{"/bin/sh", conf + "qvl-f" + std::to_string(n) + ".bat"};
    EXPECT_EQ(processes.runs, (std::vector<std::vector<std::string>>{argv})) << n;
    EXPECT_EQ(r.suspends, 1) << n;
    EXPECT_EQ(r.row(1), "RC 2001") << n;
  }
}

TEST_F(Hooks, RelativeConfigurationDirectoryCannotBeTakenForAnOption) {
  // PATH names the configuration directory relative to the working directory; the interpreter
  // gets "./-conf/qvl-f2.bat", never a word starting with "-".
  fs::create_directory(dir_.file("-conf"));
  fs::rename(dir_.file("qvl.cfg"), dir_.file("-conf/qvl.cfg"));
  write_file(dir_.file("-conf/qvl-f2.bat"), "true\n");
  env_["PATH"] = "-conf";
  qvl::testing::RecordingProcesses processes;
  run("<A-F2>", &processes);
  ASSERT_EQ(processes.runs.size(), 1u);
  // env_ has no SHELL in this test, so the first word is the default /bin/sh.
  EXPECT_EQ(processes.runs[0], (std::vector<std::string>{"/bin/sh", "./-conf/qvl-f2.bat"}));
}

TEST_F(Hooks, MissingBatchFileDoesNothingAtAll) {
  const std::string conf = config_elsewhere("conf");
  write_file(dir_.file("qvl-f1.bat"), "true\n");  // in the working directory: not the hook
  fs::create_directory(conf + "qvl-f2.bat");      // a directory is not a batch file
  for (const std::string key : {"<A-F1>", "<A-F2>", "<A-F3>", "<A-F4>"}) {
    qvl::testing::RecordingProcesses processes;
    // The same session without the key gives the baseline for speech, bells and frames, so
    // start-up output is not mistaken for an effect of the key.
    const auto before = run("", &processes);
    const auto r = run(key, &processes);
    EXPECT_TRUE(processes.runs.empty()) << key;
    EXPECT_EQ(r.suspends, 0) << key;
    EXPECT_EQ(r.heard, before.heard) << key << ": nothing said or beeped";
    EXPECT_EQ(r.bells, before.bells) << key;
    ASSERT_FALSE(before.frames.empty());
    // Extra frames are allowed as long as each equals the last baseline screen, cursor included. A
    // redraw without any change therefore passes.
    for (std::size_t i = before.frames.size(); i < r.frames.size(); ++i) {
      EXPECT_TRUE(same_screen(r.frames[i], before.frames.back())) << key << ": nothing drawn";
    }
  }
}

TEST_F(Hooks, RealBatchFileInADirectoryWithASpaceRunsAndLeavesTheSessionAsItWas) {
  const std::string conf = config_elsewhere("conf dir");
  const std::string ran = dir_.file("ran.txt");
  // The script writes down its own path ($0) and its number of arguments ($#). If the path were
  // split at the space in "conf dir", the interpreter would get a first word ending in "conf" and
  // this file would not run.
  write_file(conf + "qvl-f3.bat", "printf '%s\\n' \"$0\" \"$#\" > '" + ran + "'\n");
  env_["SHELL"] = "/bin/sh";
  qvl::PosixProcesses processes;
  // The same "/" key is pressed in a session without the hook, which supplies the rows that must
  // look identical after the batch file has run.
  const auto info_before = run("/", &processes);
  const auto r = run("<A-F3>/", &processes);
  ASSERT_TRUE(fs::exists(ran));
  EXPECT_EQ(read_file(ran), conf + "qvl-f3.bat\n0\n")
      << "the path reached the interpreter as one word, and no arguments followed it";
  EXPECT_EQ(r.suspends, 1);
  for (int row : {18, 19, 20, 23}) EXPECT_EQ(r.row(row), info_before.row(row)) << row;
  EXPECT_EQ(r.row(23), "Books Parsed: 1");
}

TEST_F(Hooks, RealInterpreterRunsWithNoArguments) {
  const std::string ran = dir_.file("shell-ran.txt");
  // The interpreter is itself a script that records its argument count, so "0" in the file proves
  // both that it was started and that it was given nothing.
  make_executable(dir_.file("my shell"), "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" + ran + "'\n");
  env_["SHELL"] = dir_.file("my shell");
  qvl::PosixProcesses processes;
  const auto r = run("<A-e>", &processes);
  ASSERT_TRUE(fs::exists(ran));
  EXPECT_EQ(read_file(ran), "0\n");
  EXPECT_EQ(r.row(1), "RC 2001");
  // An empty row 24 means that no message about a failed start was left there.
  EXPECT_EQ(r.row(24), "");
}

}  // namespace
