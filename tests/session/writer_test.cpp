// The append and export writer ("w", "i", "l"): the files written, compared byte for byte, the
// refusals, and what a file that cannot be written does to the session.
#include "output/writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "harness/faulty_filesystem.h"
#include "search_session.h"

namespace qvl::testing {
namespace {

// Options 7 (row 24 spoken), 8 (prequels and sequels parsed), 10 (parsed display), 13 (export).
constexpr std::string_view kWriterOptions = "00000011010010000";
constexpr std::string_view kExportOff = "00000011010000000";

const std::string kEveryFieldAppend =
    "[append] BLANK number Title AUTHOR narrator BSTAT ESTAT CASSETTE STAT PREQUEL SEQUEL SOURCE "
    "MARK DATE TIME type XYZ author";
const std::string kEveryFieldExport =
    "[export] BLANK NUMBER TITLE AUTHOR NARRATOR BSTAT ESTAT CASSETTE STAT PREQUEL SEQUEL SOURCE "
    "MARK DATE TIME TYPE";
const LocalTime kWhen{2026, 11, 23, 17, 45, 9};
const std::string kOldContent = "a line written before\r\n";

std::string fixture(std::string_view name) { return read_file(kSearchFixtures / std::string(name)); }

class Writer : public SearchSession {
 protected:
  void SetUp() override {
    SearchSession::SetUp();
    configure(kWriterOptions, kEveryFieldAppend, kEveryFieldExport);
  }
  void configure(std::string_view options, std::string append_line, std::string export_line) {
    ConfigText config;
    config.options = options;
    config.append_line = std::move(append_line);
    config.export_line = std::move(export_line);
    write_config(config);
  }
  SessionResult write_with(std::string keys, std::vector<std::string> args, FileSystem* fs = nullptr) const {
    SessionSetup s = session_for(std::move(keys));
    s.args = std::move(args);
    s.time = kWhen;
    s.fs = fs;
    return run_session(s);
  }
  std::string file(std::string_view name) const { return read_file(dir_.file(name)); }
  bool exists(std::string_view name) const { return file_exists(dir_.file(name)); }
};

const std::vector<std::string> kThreeNames = {"search.txt", "out.txt", "exp.txt"};
const std::vector<std::string> kTwoNames = {"search.txt", "out.txt"};

TEST_F(Writer, AppendWritesEveryFieldWithItsLabelAtTheEndOfTheFile) {
  write_file(dir_.file("out.txt"), kOldContent);
  const auto r = write_with("<Enter>w", kThreeNames);
  EXPECT_EQ(file("out.txt"), kOldContent + fixture("append_every_field.txt"));
  EXPECT_EQ(r.row(24), "appended");
  EXPECT_EQ(r.spoken().back(), "appended");
  EXPECT_FALSE(exists("exp.txt"));
}

TEST_F(Writer, ExportWritesBareValues) {
  const auto r = write_with("<Enter>i", kThreeNames);
  EXPECT_EQ(file("exp.txt"), fixture("export_every_field.txt"));
  EXPECT_EQ(r.row(24), "Exported");
  EXPECT_FALSE(exists("out.txt"));
}

TEST_F(Writer, WithTwoNamesBothWritersExtendTheSameFile) {
  const auto r = write_with("<Enter>l", kTwoNames);
  EXPECT_EQ(file("out.txt"), fixture("append_every_field.txt") + fixture("export_every_field.txt"));
  EXPECT_EQ(r.spoken(), (std::vector<std::string>{"appended", "Exported"}));
  EXPECT_EQ(r.row(24), "Exported");
}

TEST_F(Writer, EmptyFieldsGiveEmptyLinesOrTheLabelAlone) {
  // Entry 5 has two lines: no narrator, and the cassette line is the issue suffix alone. Its
  // author lost its last period to the parsed display.
  configure(kWriterOptions, "[append] AUTHOR NARRATOR CASSETTE PREQUEL", "[export] NARRATOR PREQUEL MARK");
  write_with("j5<Enter>l", kTwoNames);
  EXPECT_EQ(file("out.txt"),
            "AUTHOR: Tolkien, J. R. R\r\nNARRATOR: \r\n TBT May-June 2026\r\nPREQUEL: \r\n"
            "\r\n\r\n5\r\n");
}

TEST_F(Writer, RefusalsBeepAndWriteNothing) {
  struct Case {
    std::string_view options;
    std::string append_line;
    std::string export_line;
    std::string key;
  };
  const std::vector<Case> cases = {
      {kWriterOptions, "[append]", kEveryFieldExport, "w"},  // the tag alone
      {kWriterOptions, "", kEveryFieldExport, "w"},          // no template line
      {kWriterOptions, kEveryFieldAppend, "[export]  ", "i"},
      {kExportOff, kEveryFieldAppend, kEveryFieldExport, "i"},  // export not enabled
  };
  for (const Case& c : cases) {
    configure(c.options, c.append_line, c.export_line);
    const auto base = write_with("", kThreeNames);
    const auto r = write_with(c.key, kThreeNames);
    EXPECT_EQ(r.beeps(), 1) << c.append_line << " / " << c.export_line;
    EXPECT_EQ(r.spoken(), base.spoken()) << c.key;
    EXPECT_EQ(r.dump(), base.dump()) << c.key;
    EXPECT_FALSE(exists("out.txt")) << c.key;
    EXPECT_FALSE(exists("exp.txt")) << c.key;
  }
}

TEST_F(Writer, LStillAppendsWhenTheExportIsRefused) {
  configure(kExportOff, "[append] NUMBER", kEveryFieldExport);
  const auto r = write_with("l", kTwoNames);
  EXPECT_EQ(file("out.txt"), "RC 1201\r\n");
  EXPECT_EQ(r.beeps(), 1);
  EXPECT_EQ(r.row(24), "appended");
  ASSERT_FALSE(r.heard.empty());
  EXPECT_TRUE(r.heard.back().beep) << "the beep comes after the append";
}

TEST_F(Writer, AWrittenEntryIsMarkedOnTheEntryScreen) {
  for (const std::string key : {"w", "i"}) {
    const auto r = write_with(key + "<Enter><PgUp>", kThreeNames);
    EXPECT_EQ(r.row(1), "*RC 1201") << key;
    EXPECT_EQ(r.row(2), "*War and Peace") << key;
    EXPECT_EQ(write_with(key + "<Enter>", kThreeNames).row(1), "RC 3120 large print") << key;
  }
}

TEST_F(Writer, EachEntryReachesTheFileInOneWrite) {
  FaultyFileSystem faulty(dir_.path());
  write_with("<Enter>ww", kTwoNames, &faulty);
  EXPECT_EQ(faulty.calls(FaultStep::OpenAppend), 2);
  EXPECT_EQ(faulty.calls(FaultStep::Write), 2);
  EXPECT_EQ(faulty.calls(FaultStep::Close), 2);
  const std::string once = fixture("append_every_field.txt");
  EXPECT_EQ(file("out.txt"), once + once);
}

// A file that cannot be written: qvl goes on, says why on row 24, leaves the file as it was and
// does not mark the entry.
TEST_F(Writer, APathThroughAMissingDirectoryIsReportedAndQvlGoesOn) {
  const auto r = write_with("w", {"search.txt", "nodir/out.txt"});
  const std::string message = "Not appended: could not open nodir/out.txt: No such file or directory";
  EXPECT_EQ(r.row(24), message);
  EXPECT_EQ(r.spoken().back(), message);
  EXPECT_FALSE(exists("nodir"));
  const auto after = write_with("w<Enter><PgUp>", {"search.txt", "nodir/out.txt"});
  EXPECT_EQ(after.row(1), "RC 1201") << "not marked as written";
  EXPECT_FALSE(after.ended);
}

TEST_F(Writer, EveryFailingStepLeavesTheFileExactlyAsItWasAndSaysWhy) {
  struct Case {
    FaultStep step;
    int error_number;
    std::string key;
    std::string file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {FaultStep::OpenAppend, EACCES, "w", "out.txt",
       "Not appended: could not open out.txt: Permission denied"},
      {FaultStep::OpenAppend, EROFS, "i", "exp.txt",
       "Not exported: could not open exp.txt: Read-only file system"},
      {FaultStep::Write, ENOSPC, "w", "out.txt",
       "Not appended: could not write out.txt: No space left on device"},
      {FaultStep::Sync, EIO, "i", "exp.txt",
       "Not exported: could not finish writing exp.txt: Input/output error"},
      {FaultStep::Close, EIO, "w", "out.txt",
       "Not appended: could not finish writing out.txt: Input/output error"},
  };
  configure(kWriterOptions, "[append] NUMBER TITLE", "[export] NUMBER TITLE");
  for (const Case& c : cases) {
    write_file(dir_.file(c.file), kOldContent);
    FaultyFileSystem faulty(dir_.path());
    faulty.fail(c.step, 1, c.error_number);
    const auto r = write_with(c.key + "<Enter><PgUp>", kThreeNames, &faulty);
    EXPECT_EQ(file(c.file), kOldContent) << c.message;
    EXPECT_EQ(r.spoken().front(), c.message);
    EXPECT_EQ(r.row(1), "RC 1201") << c.message << ": not marked";
  }
}

// A disk that fills up at any byte of the entry, or fails it at the sync or the close: the file
// is cut back to what it held, byte for byte; the entry is neither counted nor marked; and the
// next entry written lands right after the old content, not behind a fragment.
TEST_F(Writer, AWriteThatFailsAtAnyPointLeavesTheFileByteForByte) {
  configure(kWriterOptions, "[append] NUMBER TITLE AUTHOR", "[export] NUMBER TITLE AUTHOR");
  struct Writing {
    std::string key;
    std::string file;
    std::string prefix;
    std::string done;
    std::string none_counted;
  };
  for (const Writing& w :
       {Writing{"w", "out.txt", "Not appended", "appended", "BOOKS APPENDED IN THIS SESSION: 0"},
        Writing{"i", "exp.txt", "Not exported", "Exported", "BOOKS EXPORTED IN THIS SESSION: 0"}}) {
    write_file(dir_.file(w.file), kOldContent);
    write_with(w.key, kThreeNames);
    const std::string entry = file(w.file).substr(kOldContent.size());
    ASSERT_GT(entry.size(), 20u);

    auto check = [&](FaultyFileSystem& faulty, const std::string& trace, const std::string& message) {
      SCOPED_TRACE(w.key + " " + trace);
      write_file(dir_.file(w.file), kOldContent);
      const auto failed = write_with(w.key + "/", kThreeNames, &faulty);
      EXPECT_EQ(file(w.file), kOldContent);
      EXPECT_EQ(failed.spoken().front(), message);
      EXPECT_NE(failed.dump().find(w.none_counted), std::string::npos) << failed.dump();
    };
    for (std::size_t kept = 0; kept < entry.size(); ++kept) {
      for (const int error_number : {ENOSPC, EIO}) {
        FaultyFileSystem faulty(dir_.path());
        faulty.fail_write_after(kept, 1, error_number);
        check(faulty, std::to_string(kept) + " bytes written",
              w.prefix + ": could not write " + w.file + ": " + std::strerror(error_number));
      }
    }
    for (const FaultStep step : {FaultStep::Sync, FaultStep::Close}) {
      for (const int error_number : {ENOSPC, EIO}) {
        FaultyFileSystem faulty(dir_.path());
        faulty.fail(step, 1, error_number);
        check(faulty, fault_step_name(step),
              w.prefix + ": could not finish writing " + w.file + ": " + std::strerror(error_number));
      }
    }

    // The next try, once the disk has room, writes the entry whole after the old content.
    write_file(dir_.file(w.file), kOldContent);
    FaultyFileSystem faulty(dir_.path());
    faulty.fail_write_after(entry.size() / 2, 1, ENOSPC);
    const auto r = write_with(w.key + w.key + "<Enter><PgUp>", kThreeNames, &faulty);
    EXPECT_EQ(file(w.file), kOldContent + entry) << w.key;
    ASSERT_GE(r.spoken().size(), 2u);
    EXPECT_EQ(r.spoken()[1], w.done);
    EXPECT_EQ(r.row(1), "*RC 1201") << "marked once it was written";
  }
}

TEST_F(Writer, ACutBackThatFailsTooIsSaidWithTheFileName) {
  configure(kWriterOptions, "[append] NUMBER TITLE", "[export] NUMBER TITLE");
  const std::string message =
      "Not appended: could not write out.txt: No space left on device; out.txt may now hold part "
      "of the entry";
  for (const std::string keys : {"w<Enter><PgUp>", "w", "w/"}) {
    write_file(dir_.file("out.txt"), kOldContent);
    FaultyFileSystem faulty(dir_.path());
    faulty.fail_write_after(10, 1, ENOSPC);
    faulty.fail(FaultStep::CutBack, 1, EIO);
    const auto r = write_with(keys, kTwoNames, &faulty);
    EXPECT_EQ(file("out.txt"), kOldContent + "RC 1201\r\nW");
    EXPECT_EQ(r.spoken().front(), message) << "heard whole";
    if (keys == "w<Enter><PgUp>") {
      EXPECT_EQ(r.row(1), "RC 1201") << "not marked";
    }
    if (keys == "w") {
      // Longer than the row, it begins on row 23 so that it ends on row 24, broken between
      // words: shown whole, and row 25 is not written (it would scroll).
      EXPECT_EQ(r.row(23), "Not appended: could not write out.txt: No space left on device; out.txt may now");
      EXPECT_EQ(r.row(24), "hold part of the entry");
      EXPECT_EQ(r.row(1), "RC 1201") << "the screen did not scroll";
    }
    if (keys == "w/") {
      EXPECT_NE(r.dump().find("BOOKS APPENDED IN THIS SESSION: 0"), std::string::npos) << r.dump();
    }
  }
}

TEST_F(Writer, AFailedAppendEndsLAndAFailedExportIsTheLastWord) {
  FaultyFileSystem faulty(dir_.path());
  faulty.fail(FaultStep::OpenAppend, 1, EACCES);
  auto r = write_with("l", kThreeNames, &faulty);
  EXPECT_EQ(r.row(24), "Not appended: could not open out.txt: Permission denied");
  EXPECT_FALSE(exists("exp.txt")) << "no export after a failed append";
  EXPECT_EQ(faulty.calls(FaultStep::OpenAppend), 1);

  FaultyFileSystem second(dir_.path());
  second.fail(FaultStep::OpenAppend, 2, EACCES);
  r = write_with("<Enter>l", kThreeNames, &second);
  EXPECT_EQ(r.spoken(), (std::vector<std::string>{
                            "appended", "Not exported: could not open exp.txt: Permission denied"}));
  EXPECT_EQ(r.row(24), "Not exported: could not open exp.txt: Permission denied");
  EXPECT_EQ(file("out.txt"), fixture("append_every_field.txt"));
  EXPECT_FALSE(exists("exp.txt"));
}

TEST_F(Writer, TheInformationScreenCountsOnlyTheEntriesWritten) {
  FaultyFileSystem faulty(dir_.path());
  faulty.fail(FaultStep::OpenAppend, 3, ENOSPC);  // the third file opened: the second "i"
  faulty.fail(FaultStep::Write, 4, ENOSPC);       // the fourth write: the third "w"
  const auto r = write_with("wwiiw/", kThreeNames, &faulty);
  const std::string screen = r.dump();
  EXPECT_NE(screen.find("BOOKS APPENDED IN THIS SESSION: 2"), std::string::npos) << screen;
  EXPECT_NE(screen.find("BOOKS EXPORTED IN THIS SESSION: 1"), std::string::npos) << screen;
}

TEST_F(Writer, AFifoOrADeviceIsWrittenWithoutWaitingAndCountedWhenWritten) {
  // A FIFO nobody reads: refused at once, not waited on.
  ASSERT_EQ(::mkfifo(dir_.file("out.txt").c_str(), 0600), 0);
  auto r = write_with("w<Enter><PgUp>", kTwoNames);
  EXPECT_EQ(r.spoken().front(), "Not appended: could not open out.txt: no reader");
  EXPECT_EQ(r.row(1), "RC 1201") << "not marked as written";

  // The same FIFO with a reader: the entry goes through, once, and counts.
  const int reader = ::open(dir_.file("out.txt").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  r = write_with("<Enter>w/", kTwoNames);
  std::string got(65536, '\0');
  const ssize_t size = ::read(reader, got.data(), got.size());
  ::close(reader);
  ASSERT_GT(size, 0);
  got.resize(static_cast<std::size_t>(size));
  EXPECT_EQ(got, fixture("append_every_field.txt"));
  EXPECT_NE(r.dump().find("BOOKS APPENDED IN THIS SESSION: 1"), std::string::npos) << r.dump();

  // /dev/null takes every entry; nothing there can be synced, and nothing needs to be.
  r = write_with("<Enter>ww/", {"search.txt", "/dev/null"});
  EXPECT_EQ(r.spoken()[0], "appended");
  EXPECT_EQ(r.spoken()[1], "appended");
  EXPECT_NE(r.dump().find("BOOKS APPENDED IN THIS SESSION: 2"), std::string::npos) << r.dump();
}

// Nothing sent on to a FIFO or a device can be taken back: the message says when part of the
// entry went out, and is as plain as for a file when nothing did.
TEST_F(Writer, AFifoOrADeviceThatFailsSaysWhetherPartOfTheEntryWentOut) {
  configure(kWriterOptions, "[append] NUMBER TITLE", "[export] NUMBER TITLE");
  auto r = write_with("w<Enter><PgUp>", {"search.txt", "/dev/full"});
  EXPECT_EQ(r.spoken().front(), "Not appended: could not write /dev/full: No space left on device");
  EXPECT_EQ(r.row(1), "RC 1201") << "not marked as written";

  ASSERT_EQ(::mkfifo(dir_.file("out.txt").c_str(), 0600), 0);
  const int reader = ::open(dir_.file("out.txt").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FaultyFileSystem faulty(dir_.path());
  faulty.fail_write_after(10, 1, EPIPE);
  r = write_with("w<Enter><PgUp>", kTwoNames, &faulty);
  std::string got(100, '\0');
  got.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(reader, got.data(), got.size()))));
  ::close(reader);
  EXPECT_EQ(got, "RC 1201\r\nW");
  EXPECT_EQ(r.spoken().front(),
            "Not appended: could not write out.txt: Broken pipe; out.txt may have got part of the entry");
  EXPECT_EQ(r.row(1), "RC 1201") << "not marked as written";
}

TEST_F(Writer, NoReaderIsSaidAndATryAfterwardsWritesTheEntryOnce) {
  configure(kWriterOptions, "[append] NUMBER TITLE", "[export] NUMBER TITLE");
  FaultyFileSystem faulty(dir_.path());
  faulty.fail(FaultStep::OpenAppend, 1, make_error_code(FileError::NoReader));
  const auto r = write_with("ww/", kTwoNames, &faulty);
  EXPECT_EQ(r.spoken()[0], "Not appended: could not open out.txt: no reader");
  EXPECT_EQ(r.spoken()[1], "appended");
  EXPECT_EQ(file("out.txt"), "RC 1201\r\nWar and Peace\r\n");
  EXPECT_NE(r.dump().find("BOOKS APPENDED IN THIS SESSION: 1"), std::string::npos) << r.dump();
}

// Permission bits do not stop root, so these run only for other users; the fault-injecting
// file system above covers the same paths for everyone.
TEST_F(Writer, AReadOnlyDirectoryOrFileIsReported) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: permission bits are not enforced";
  std::filesystem::create_directory(dir_.file("locked"));
  ::chmod(dir_.file("locked").c_str(), 0555);
  write_file(dir_.file("readonly.txt"), kOldContent);
  ::chmod(dir_.file("readonly.txt").c_str(), 0444);

  auto r = write_with("w", {"search.txt", "locked/out.txt"});
  EXPECT_EQ(r.row(24), "Not appended: could not open locked/out.txt: Permission denied");
  r = write_with("w", {"search.txt", "readonly.txt"});
  EXPECT_EQ(r.row(24), "Not appended: could not open readonly.txt: Permission denied");
  EXPECT_EQ(file("readonly.txt"), kOldContent);
  ::chmod(dir_.file("locked").c_str(), 0755);
}

// The counters and the written numbers belong to the run; they grow only for an entry that is
// in its file.
TEST(WriterCounters, GrowOnlyForEntriesWritten) {
  TempDir dir;
  BareSession bare(dir.path());
  Session& s = bare.session;
  FaultyFileSystem& fs = bare.fs;
  s.files.append = "out.txt";
  s.files.export_file = "out.txt";
  s.config.append_template = "[append] NUMBER";
  s.config.export_template = "[export] NUMBER";
  s.config.options[option::kEnableExport] = 1;

  s.catalog.entry.field(field::kNumber) = "RC 12";
  append_entry(s);
  append_entry(s);
  export_entry(s);
  EXPECT_EQ(s.output.appended_count, 2);
  EXPECT_EQ(s.output.exported_count, 1);
  EXPECT_EQ(s.output.appended_numbers, "RC 12");

  s.catalog.entry.field(field::kNumber) = "RC 1";  // already held, as part of RC 12
  append_and_export(s);
  EXPECT_EQ(s.output.appended_numbers, "RC 12");
  s.catalog.entry.field(field::kNumber) = "RC 7";
  append_entry(s);
  EXPECT_EQ(s.output.appended_numbers, "RC 12RC 7");
  EXPECT_EQ(s.output.appended_count, 4);
  EXPECT_EQ(s.output.exported_count, 2);

  s.catalog.entry.field(field::kNumber) = "RC 9";
  for (FaultStep step : {FaultStep::OpenAppend, FaultStep::Write, FaultStep::Sync, FaultStep::Close}) {
    fs.fail(step, 1, EIO);
    append_entry(s);
    fs.fail(step, 1, EIO);
    export_entry(s);
  }
  EXPECT_EQ(s.output.appended_count, 4);
  EXPECT_EQ(s.output.exported_count, 2);
  EXPECT_EQ(s.output.appended_numbers, "RC 12RC 7");
}

}  // namespace
}  // namespace qvl::testing
