/*
 * Drives the configuration and bookmark saves directly, without a keyboard session, and checks
 * what they return, write, show and say. The fixture joins a Session to a real temporary
 * directory, a file system that fails on request, and a terminal and speech channel that only
 * record. A typical test puts a file on disk, changes the same data in memory, saves, then
 * compares the file, row 24 and the speech. Because one Session and one file system serve a whole
 * test, loops over cases must restore the file, the options and the recorded speech before each
 * round.
 */
#include "session/saving.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "harness/faulty_filesystem.h"
#include "harness/temp_dir.h"
#include "store/config_file.h"

namespace qvl {
namespace {

using testing::FaultStep;
using testing::file_exists;
using testing::read_file;
using testing::temporary_files;
using testing::write_file;

// Remembers row 24 as it stood each time the screen reached the terminal.
class RecordingTerminal final : public Terminal {
 public:
  bool present(const Frame& frame) override {
    // A message that a save shows and then clears is missing from the final screen, so the row is
    // copied at each frame.
    shown_row_24.push_back(frame.screen.row_text(24));
    return true;
  }
  void bell() override { ++bells; }
  Key wait_key() override {
    // ADD_FAILURE marks the test failed but lets it run on, so a key must still be returned; Esc
    // does that without blocking.
    ADD_FAILURE() << "a save waited for a key";
    return Key::plain(keys::kEsc);
  }
  std::optional<Key> poll_key() override { return std::nullopt; }
  void begin_full_screen() override {}
  void suspend() override {}
  void resume() override {}
  void end(const ScreenModel&) override {}
  void hang_up(std::string_view) override {}

  std::vector<std::string> shown_row_24;
  int bells = 0;
};

// Speech and beeps go into one list, so a single comparison checks both the texts and their order.
// The kind of speech is not kept.
class RecordingSpeech final : public SpeechChannel {
 public:
  void speak(std::string_view utf8, SpeechKind) override { heard.emplace_back(utf8); }
  void beep() override { heard.emplace_back("<beep>"); }
  std::vector<std::string> heard;
};

// Time stands still: both calls give the same zero-initialised value whenever they are asked.
class FixedClock final : public Clock {
 public:
  LocalTime now() const override { return {}; }
  std::chrono::milliseconds monotonic() const override { return {}; }
};

class NoProcesses final : public Processes {
 public:
  int run(const std::vector<std::string>&) override { return -1; }
};

using Texts = std::vector<std::string>;

// The digits are options 1 upwards, so the seventh being 1 means option 7 is on. There are 17
// digits, leaving option 18 off; a save of this section writes 18, which is why the expected files
// below have one digit more.
const std::string kConfig = "[config] 00000010000000000\r\n\r\n[headings]\r\nFICTION\r\n\r\n";

class Saving : public ::testing::Test {
 protected:
  void SetUp() override {
    // No file is written here. A test that skips use_config starts with no QVL.CFG on disk and the
    // default options in memory, and some tests depend on that.
    session.files.config_dir = dir.path();
    session.files.config_file_name = "QVL.CFG";
    session.files.base_name = "my catalogue.txt";
  }

  // A session whose configuration is loaded from `content`, the file written as QVL.CFG.
  void use_config(const std::string& content) {
    write_file(config_path(), content);
    // Disk and memory start from the same text, so a difference made in session.config afterwards
    // can reach the file only through a save.
    session.config = parse_config(content);
  }
  void set_speak_info(bool on) { session.config.options[option::kSpeakInfoLine] = on ? 1 : 0; }

  std::string config_path() const { return dir.file("QVL.CFG"); }
  std::string marks_path() const { return dir.file("qvl.mrk"); }
  std::string row_24() const { return console.screen().row_text(24); }
  // Looks through the frames already presented, for messages that may no longer be on the screen
  // when the save returns.
  bool row_24_was_shown(const std::string& text) const {
    for (const std::string& row : terminal.shown_row_24) {
      if (row == text) return true;
    }
    return false;
  }

  // The order of these members matters: fs needs the path of dir, console needs terminal and
  // speech, and session needs nearly all of them. Destruction runs the other way, so the directory
  // outlives whatever refers to it.
  testing::TempDir dir;
  testing::FaultyFileSystem fs{dir.path()};
  RecordingTerminal terminal;
  RecordingSpeech speech;
  Console console{terminal, speech};
  FixedClock clock;
  NoProcesses processes;
  Environment env;
  Session session{console, fs, clock, processes, env};
};

TEST_F(Saving, AConfigurationSaveAnnouncesItselfWritesTheSectionAndClearsRow24) {
  use_config(kConfig);
  // Only the copy in memory gains POETRY, so finding it in the file proves that the section was
  // written.
  session.config.headings.push_back("POETRY");
  EXPECT_TRUE(save_config_section(session, section::kHeadings));

  EXPECT_EQ(read_file(config_path()),
            "[config] 00000010000000000\r\n\r\n[headings]\r\nFICTION\r\nPOETRY\r\n\r\n");
  // The save must use the session's own spelling, QVL.CFG. Where file names are case-sensitive, a
  // stray lower-case copy would show up here.
  EXPECT_FALSE(file_exists(dir.file("qvl.cfg")));
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(speech.heard, Texts{"saving Configuration..."});
  EXPECT_TRUE(row_24_was_shown("saving Configuration..."));
  // The announcement was presented earlier but is gone by the time the save returns; with option
  // 18 off no result word replaces it.
  EXPECT_EQ(row_24(), "");
}

TEST_F(Saving, WithoutOption7TheMessageIsShownButNotSpoken) {
  use_config(kConfig);
  set_speak_info(false);
  // Index 1 is the first digit in the file. With option 7 cleared just above, 0000001... becomes
  // 1000000... in the saved line.
  session.config.options[1] = 1;
  EXPECT_TRUE(save_config_section(session, section::kConfig));

  EXPECT_EQ(read_file(config_path()), "[config] 100000000000000000\r\n\r\n[headings]\r\nFICTION\r\n\r\n");
  EXPECT_EQ(speech.heard, Texts{});
  EXPECT_TRUE(row_24_was_shown("saving Configuration..."));
  EXPECT_EQ(row_24(), "");
}

TEST_F(Saving, ASectionAbove6BeepsThreeTimesAndTouchesNothing) {
  use_config(kConfig);
  // An unsaved change is left in memory, so a write of any kind would make the file differ from
  // kConfig.
  session.config.options[1] = 1;
  for (int section : {7, 9}) {
    SCOPED_TRACE(section);
    terminal.bells = 0;
    speech.heard.clear();
    EXPECT_FALSE(save_config_section(session, section));
    EXPECT_EQ(terminal.bells, 3);
    // Each beep reaches both the terminal bell and the speech channel, hence three in each record.
    EXPECT_EQ(speech.heard, (Texts{"<beep>", "<beep>", "<beep>"}));
  }
  EXPECT_EQ(read_file(config_path()), kConfig);
  // The section number is refused before the file is even opened.
  EXPECT_EQ(fs.calls(FaultStep::OpenRead), 0);
  EXPECT_EQ(fs.calls(FaultStep::CreateTemp), 0);
  EXPECT_EQ(row_24(), "");
  EXPECT_TRUE(terminal.shown_row_24.empty());
}

TEST_F(Saving, AFailedConfigurationSaveIsShownAndSpokenAndKeepsTheOldFile) {
  struct Case {
    FaultStep step;
    int error_number;
    std::string reason;
  };
  for (const Case& c : {Case{FaultStep::CreateTemp, EACCES, "Permission denied"},
                        Case{FaultStep::Write, ENOSPC, "No space left on device"},
                        Case{FaultStep::Rename, EIO, "Input/output error"},
                        Case{FaultStep::OpenRead, EACCES, "Permission denied"}}) {
    SCOPED_TRACE(testing::fault_step_name(c.step));
    // Puts back the file and the options, since the session carries over from one case to the
    // next.
    use_config(kConfig);
    session.config.headings = {"CHANGED"};
    speech.heard.clear();
    // Earlier cases have already opened the file through this same fs, so the OpenRead case relies
    // on call 1 being counted from this fail().
    fs.fail(c.step, 1, c.error_number);

    EXPECT_FALSE(save_config_section(session, section::kHeadings));
    const std::string message = "could not save " + config_path() + ": " + c.reason;
    EXPECT_EQ(read_file(config_path()), kConfig);
    EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(row_24(), message);
    // Option 18 is off in kConfig, so the failure is spoken in the same words as row 24 shows.
    EXPECT_EQ(speech.heard, (Texts{"saving Configuration...", message}));
  }
}

// A section is never added to the file: a save whose tag line is missing (a list tag with a
// space after it counts as missing, as reading and saving have always taken it) writes the file
// back as it was, and says that the settings were not kept instead of "saved".
TEST_F(Saving, ASectionWithoutItsTagLineIsNotSavedAndSaysSo) {
  struct Case {
    int section;
    std::string content;
    std::string tag;
  };
  const std::string no_config = "[headings]\r\nFICTION\r\n\r\n";
  for (const Case& c :
       {Case{section::kConfig, no_config, "[config]"}, Case{section::kSubtitles, kConfig, "[subtitles]"},
        Case{section::kHeadings, "[headings] \r\nFICTION\r\n\r\n", "[headings]"},
        Case{section::kAppend, kConfig, "[append]"}}) {
    SCOPED_TRACE(c.tag);
    use_config(c.content);
    // Set by hand because the first and third contents have no [config] line from which the
    // options could be read.
    set_speak_info(true);
    session.config.options[option::kSpeakPromptsAndConfirmations] = 1;
    session.config.headings.push_back("POETRY");
    speech.heard.clear();

    EXPECT_FALSE(save_config_section(session, c.section));
    const std::string reason = config_path() + ": it has no " + c.tag + " line to save under";
    // Too long for one row, the message begins on row 23 and ends on row 24.
    EXPECT_EQ(console.screen().row_text(23) + " " + row_24(), "could not save " + reason);
    // With option 18 on, the spoken text opens with "not saved: " while the screen keeps "could
    // not save "; the reason after it is the same.
    EXPECT_EQ(speech.heard, (Texts{"saving Configuration...", "not saved: " + reason}));
    EXPECT_EQ(read_file(config_path()), c.content);
  }
}

// With option 18 a save the user asks for says its result; one option 16 makes on its own is
// heard only when it fails, so that leaving a screen does not say the save again. Option 7 is
// off here: a failure is heard all the same.
TEST_F(Saving, WithOption18ASaveSaysItsResultAndAnAutoSaveOnlyItsFailure) {
  struct Case {
    bool automatic;
    bool fails;
    Texts heard;
  };
  const std::string failed_heard = "not saved: " + config_path() + ": Permission denied";
  // The four pairs of who asked and whether it fails. Only the automatic save that succeeds is
  // silent.
  for (const Case& c : {Case{false, false, {"saved"}}, Case{false, true, {failed_heard}},
                        Case{true, false, {}}, Case{true, true, {failed_heard}}}) {
    SCOPED_TRACE(std::string(c.automatic ? "auto-save" : "s") + (c.fails ? ", failing" : ""));
    use_config(kConfig);
    set_speak_info(false);
    session.config.options[option::kSpeakPromptsAndConfirmations] = 1;
    session.config.options[option::kAutoSave] = 1;
    speech.heard.clear();
    // A successful save has already made a temporary file through this fs, so the test relies on
    // the count starting anew at fail().
    if (c.fails) fs.fail(FaultStep::CreateTemp, 1, EACCES);
    const bool saved = c.automatic ? auto_save_config_section(session, section::kHeadings)
                                   : save_config_section(session, section::kHeadings);
    EXPECT_EQ(saved, !c.fails);
    EXPECT_EQ(speech.heard, c.heard);
    EXPECT_TRUE(row_24_was_shown("saving Configuration..."));
    // Row 24 shows the failure as it always did; the result words are heard.
    const std::string shown =
        c.fails ? "could not save " + config_path() + ": Permission denied" : (c.automatic ? "" : "saved");
    EXPECT_EQ(row_24(), shown);
  }
}

TEST_F(Saving, AnAutoSaveWithOption16OffWritesNothing) {
  use_config(kConfig);
  session.config.headings = {"CHANGED"};
  // True here means that nothing failed, not that something was written: digit 16 of kConfig is 0,
  // so the save is skipped before the file is read.
  EXPECT_TRUE(auto_save_config_section(session, section::kHeadings));
  EXPECT_EQ(read_file(config_path()), kConfig);
  EXPECT_EQ(fs.calls(FaultStep::OpenRead), 0);
  EXPECT_TRUE(speech.heard.empty());
}

TEST_F(Saving, AMissingConfigurationFileIsReportedAndNotCreated) {
  // use_config was not called, so there is no file. A configuration save needs an existing file to
  // put its section into, unlike a bookmark save, which creates its own.
  EXPECT_FALSE(save_config_section(session, section::kHeadings));
  const std::string message = "could not save " + config_path() + ": No such file or directory";
  EXPECT_EQ(row_24(), message);
  EXPECT_FALSE(file_exists(config_path()));
  EXPECT_EQ(fs.calls(FaultStep::CreateTemp), 0);
}

TEST_F(Saving, TheFirstBookmarkSaveCreatesTheFileAndTheMessageStays) {
  set_speak_info(true);
  // Element 0 is not written. The file gets elements 1 to 4, here 0 35 0 0, after the catalogue's
  // name.
  session.bookmarks.value = {0, 0, 35, 0, 0};
  EXPECT_TRUE(save_bookmarks(session));
  EXPECT_EQ(read_file(marks_path()), "my catalogue.txt  0 35 0 0\r\n");
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
  // Unlike the configuration announcement, this one is still on the row after the save.
  EXPECT_EQ(row_24(), "Saving book Marks:");
  EXPECT_EQ(speech.heard, Texts{"Saving book Marks:"});
}

TEST_F(Saving, ABookmarkSaveKeepsTheOtherCataloguesAndGivesTheSameFileTwice) {
  // The fixture already has a line for this catalogue, 7 0 0 9 as the loading test below shows, so
  // the save must replace that line and not add a second.
  write_file(marks_path(), read_file(std::string(QVL_FIXTURE_DIR) + "/store/several.mrk"));
  session.bookmarks.value = {0, 1, 0, 0, 2};
  EXPECT_TRUE(save_bookmarks(session));
  const std::string once = read_file(marks_path());
  EXPECT_EQ(once, "TBT.TXT  12 0 35 0\r\nBBR.TXT  1 2 3 4\r\nmy catalogue.txt  1 0 0 2\r\n");
  // Saving again over its own output must find the line it wrote; otherwise the file would grow
  // with each save.
  EXPECT_TRUE(save_bookmarks(session));
  EXPECT_EQ(read_file(marks_path()), once);
  EXPECT_TRUE(speech.heard.empty());  // option 7 is off
  EXPECT_EQ(row_24(), "Saving book Marks:");
}

TEST_F(Saving, AFailedBookmarkSaveKeepsTheOldFileAndSaysWhy) {
  const std::string old_content = "BBR.TXT  1 2 3 4\r\nmy catalogue.txt  5 0 0 0\r\n";
  set_speak_info(true);
  struct Case {
    FaultStep step;
    int error_number;
    std::string reason;
  };
  for (const Case& c :
       {Case{FaultStep::Write, EIO, "Input/output error"}, Case{FaultStep::Sync, EIO, "Input/output error"},
        Case{FaultStep::Rename, EACCES, "Permission denied"}}) {
    SCOPED_TRACE(testing::fault_step_name(c.step));
    write_file(marks_path(), old_content);
    speech.heard.clear();
    session.bookmarks.value = {0, 9, 9, 9, 9};
    fs.fail(c.step, 1, c.error_number);

    EXPECT_FALSE(save_bookmarks(session));
    const std::string message = "could not save " + marks_path() + ": " + c.reason;
    EXPECT_EQ(read_file(marks_path()), old_content);
    EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(row_24(), message);
    EXPECT_EQ(speech.heard, (Texts{"Saving book Marks:", message}));
  }
}

TEST_F(Saving, AnUnreadableBookmarkFileIsNotOverwritten) {
  // The other catalogues' lines would be lost with it.
  const std::string old_content = "BBR.TXT  1 2 3 4\r\n";
  write_file(marks_path(), old_content);
  fs.fail(FaultStep::OpenRead, 1, EACCES);
  // A missing file counts as empty and is created, but one that exists and cannot be read must
  // stop the save.
  EXPECT_FALSE(save_bookmarks(session));
  EXPECT_EQ(read_file(marks_path()), old_content);
  EXPECT_EQ(fs.calls(FaultStep::CreateTemp), 0);
  EXPECT_EQ(row_24(), "could not save " + marks_path() + ": Permission denied");
}

TEST_F(Saving, ASaveWhileAnotherCopyHoldsTheLockIsRefusedAndSaysSo) {
  use_config(kConfig);
  set_speak_info(true);
  const std::string marks = "BBR.TXT  1 2 3 4\r\n";
  write_file(marks_path(), marks);
  session.config.headings = {"CHANGED"};
  session.bookmarks.value = {0, 9, 9, 9, 9};
  // Each save takes the lock once, so call 1 belongs to the configuration save and call 2 to the
  // bookmark save. Both are set before either save runs.
  fs.fail(FaultStep::Lock, 1, make_error_code(FileError::LockBusy));
  fs.fail(FaultStep::Lock, 2, make_error_code(FileError::LockBusy));

  EXPECT_FALSE(save_config_section(session, section::kHeadings));
  const std::string config_message = "could not save " + config_path() + ": another copy of qvl is saving";
  EXPECT_EQ(row_24(), config_message.substr(0, 80));
  EXPECT_FALSE(save_bookmarks(session));
  const std::string marks_message = "could not save " + marks_path() + ": another copy of qvl is saving";
  EXPECT_EQ(row_24(), marks_message.substr(0, 80));
  EXPECT_EQ(speech.heard,
            (Texts{"saving Configuration...", config_message, "Saving book Marks:", marks_message}));
  EXPECT_EQ(read_file(config_path()), kConfig);
  EXPECT_EQ(read_file(marks_path()), marks);
  EXPECT_EQ(fs.calls(FaultStep::OpenRead), 0) << "nothing is read without the lock";
  EXPECT_EQ(fs.calls(FaultStep::CreateTemp), 0);
}

TEST_F(Saving, EachSaveReadsTheFileAsItIsOnceItHoldsTheLock) {
  // What another copy of qvl saved up to the moment this save took the lock is kept.
  use_config(kConfig);
  session.config.options[1] = 1;
  // Stands in for another copy's write at the last moment. Memory still has FICTION, so POETRY in
  // the result shows that the other sections came from the file as read under the lock, while the
  // digits came from memory.
  fs.on_locked = [&] {
    write_file(config_path(), "[config] 00000010000000000\r\n\r\n[headings]\r\nPOETRY\r\n\r\n");
  };
  EXPECT_TRUE(save_config_section(session, section::kConfig));
  EXPECT_EQ(read_file(config_path()), "[config] 100000100000000000\r\n\r\n[headings]\r\nPOETRY\r\n\r\n");

  write_file(marks_path(), "BBR.TXT  1 2 3 4\r\n");
  // Replaces the first callback. The TBT.TXT line appears only once the lock is held, so a save
  // that had read the file earlier would drop it.
  fs.on_locked = [&] { write_file(marks_path(), "BBR.TXT  1 2 3 4\r\nTBT.TXT  5 0 0 0\r\n"); };
  session.bookmarks.value = {0, 7, 0, 0, 0};
  EXPECT_TRUE(save_bookmarks(session));
  EXPECT_EQ(read_file(marks_path()), "BBR.TXT  1 2 3 4\r\nTBT.TXT  5 0 0 0\r\nmy catalogue.txt  7 0 0 0\r\n");
  // The lock file stays in the directory after the saves have finished.
  EXPECT_TRUE(file_exists(dir.file("qvl.lock")));
}

TEST_F(Saving, FilesThatAreSymbolicLinksStayLinksAndTheirTargetsAreSaved) {
  testing::TempDir elsewhere;
  write_file(elsewhere.file("real.cfg"), kConfig);
  write_file(elsewhere.file("real.mrk"), "BBR.TXT  1 2 3 4\r\n");
  ASSERT_EQ(::symlink(elsewhere.file("real.cfg").c_str(), config_path().c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.file("real.mrk").c_str(), marks_path().c_str()), 0);
  // The text is already on disk behind the link, so only the copy in memory has to be set up.
  session.config = parse_config(kConfig);
  session.config.headings = {"POETRY"};
  session.bookmarks.value = {0, 3, 0, 0, 0};

  EXPECT_TRUE(save_config_section(session, section::kHeadings));
  EXPECT_TRUE(save_bookmarks(session));
  EXPECT_EQ(read_file(elsewhere.file("real.cfg")),
            "[config] 00000010000000000\r\n\r\n[headings]\r\nPOETRY\r\n\r\n");
  EXPECT_EQ(read_file(elsewhere.file("real.mrk")), "BBR.TXT  1 2 3 4\r\nmy catalogue.txt  3 0 0 0\r\n");
  for (const std::string& link : {config_path(), marks_path()}) {
    struct stat info {};
    // lstat describes the link itself, where stat would follow it to the target. A save that
    // renamed its new file onto the link's path would leave a regular file here.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
  }
  // Both directories are searched, because a temporary file could be left beside the link or
  // beside its target.
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(temporary_files(elsewhere.path()), std::vector<std::string>{});
}

TEST_F(Saving, BookmarksLoadForThisCatalogueOnly) {
  load_bookmarks(session);  // no file yet
  EXPECT_EQ(session.bookmarks.value, (std::array<long long, 5>{0, 0, 0, 0, 0}));
  // A missing bookmark file is normal on a first start, so no message is queued.
  EXPECT_FALSE(session.info.pending);

  write_file(marks_path(), read_file(std::string(QVL_FIXTURE_DIR) + "/store/several.mrk"));
  load_bookmarks(session);
  EXPECT_EQ(session.bookmarks.value, (std::array<long long, 5>{0, 7, 0, 0, 9}));

  session.files.base_name = "unknown.txt";
  load_bookmarks(session);
  // The 7 and 9 loaded just before must be cleared: a catalogue without a line gets zeros, not the
  // marks of the previous one.
  EXPECT_EQ(session.bookmarks.value, (std::array<long long, 5>{0, 0, 0, 0, 0}));
}

TEST_F(Saving, AnUnreadableBookmarkFileLoadsNothingAndSaysWhyOnTheNextRedraw) {
  write_file(marks_path(), "my catalogue.txt  1 2 3 4\r\n");
  fs.fail(FaultStep::OpenRead, 1, EACCES);
  load_bookmarks(session);
  EXPECT_EQ(session.bookmarks.value, (std::array<long long, 5>{0, 0, 0, 0, 0}));
  // Loading does not report the error itself; it leaves the message pending in session.info.
  EXPECT_TRUE(session.info.pending);
  EXPECT_EQ(session.info.message, "could not read " + marks_path() + ": Permission denied");
}

TEST_F(Saving, SavedBookmarksLoadBack) {
  session.bookmarks.value = {0, 3, 0, 120, 4};
  ASSERT_TRUE(save_bookmarks(session));
  // Emptied so that the values compared below can only have come from the file. The 0 in the
  // middle checks that an unset bookmark keeps its place.
  session.bookmarks = Bookmarks{};
  load_bookmarks(session);
  EXPECT_EQ(session.bookmarks.value, (std::array<long long, 5>{0, 3, 0, 120, 4}));
}

}  // namespace
}  // namespace qvl
