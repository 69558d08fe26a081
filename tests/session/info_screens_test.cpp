// The file information screen ("/") and the help viewer (F1): what each draws, in which colours,
// what is heard, and how each returns to the entry screen. Also the help file's line reader.
#include "info/info_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/faulty_filesystem.h"
#include "harness/headless.h"
#include "harness/temp_dir.h"
#include "info/help_lines.h"
#include "info_fixture.h"
#include "platform/posix_filesystem.h"

namespace fs = std::filesystem;
using qvl::testing::kHarbourFirstEntrySpoken;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::TempDir;
using qvl::testing::write_file;

namespace {

// The last line gets its line end too, so numbered_lines(25) holds exactly 25 lines, and a reader
// that made an empty 26th line of the end of the file would fail the page tests.
std::string numbered_lines(int count, std::string_view line_end = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "help line " + std::to_string(i) + std::string(line_end);
  return text;
}

// Both ends are included: help_texts(1, 25) is what the first full page says. The wording must
// stay the same as in numbered_lines, because the tests compare the two.
std::vector<std::string> help_texts(int first, int last) {
  std::vector<std::string> texts;
  for (int i = first; i <= last; ++i) texts.push_back("help line " + std::to_string(i));
  return texts;
}

// The spoken texts from the first one equal to `start` on.
std::vector<std::string> spoken_from(const SessionResult& r, const std::string& start) {
  // The result is kept in a local so that the two iterators used for the copy belong to the same
  // vector.
  const auto all = r.spoken();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == start) return {all.begin() + static_cast<long>(i), all.end()};
  }
  // A text that was never heard gives an empty list. Tests use this to ask whether something was
  // said at all, and at(1) on it throws instead of reading past the end.
  return {};
}

// Blank cells count as well, so this tells a screen cleared in the colours from one that only has
// text written in them.
bool whole_screen_in(const qvl::ScreenModel& screen, int fg, int bg) {
  for (int row = 1; row <= qvl::kScreenRows; ++row) {
    for (int col = 1; col <= qvl::kScreenCols; ++col) {
      const auto& cell = screen.cell(row, col);
      if (cell.fg != fg || cell.bg != bg) return false;
    }
  }
  return true;
}

// Each run is a session of its own on the same directory, so a help file that a test writes once
// is there for the later runs of that test.
class InfoSession : public qvl::testing::HarbourSession {
 protected:
  // Hides the fixture's run to add the choice of recording frames. Without frames only the screen
  // at the end of the keys can be looked at; a page that the entry screen has already replaced
  // needs them.
  SessionResult run(std::string keys, bool frames = false) {
    qvl::testing::SessionSetup s = setup(std::move(keys));
    s.record_frames = frames;
    return run_session(s);
  }
};

// ---------------------------------------------------------------------------------------------
// File information screen

TEST_F(InfoSession, InformationScreenBeforeAnySearch) {
  // A session with no keys gives what is heard on starting; comparing it with the second run at
  // the end shows whether "/" added anything.
  const auto before = run("");
  const auto r = run("/");
  EXPECT_EQ(r.row(1), "Volume 13, Number 3");
  EXPECT_EQ(r.row(2), "May-June 2026");
  EXPECT_EQ(r.row(3), "Issued for the readers of the library");
  EXPECT_EQ(r.row(4), "");
  EXPECT_EQ(r.row(5), "FILE INFORMATION");
  EXPECT_EQ(r.row(6), "SOURCE FILE                  harbour.txt");
  EXPECT_EQ(r.row(7), "APPEND FILE                  out.txt");
  EXPECT_EQ(r.row(8), "EXPORT FILE                  out.txt");
  EXPECT_EQ(r.row(9), "BOOK MARK FILE               qvl.mrk");
  EXPECT_EQ(r.row(11), "BOOK MARKS");
  // No bookmark set: each value is a space, 0 and a space.
  EXPECT_EQ(r.screen.row_bytes(12).substr(0, 45), "BOOK MARK 1   0              BOOK MARK 3   0 ");
  // row() leaves out trailing blanks, so the space after the last 0 can only be checked through
  // row_bytes, as on row 12. The second label starts at column 30 on both rows.
  EXPECT_EQ(r.row(13), "BOOK MARK 2   0              BOOK MARK 4   0");
  EXPECT_EQ(r.row(15), "SEARCH");
  EXPECT_EQ(r.row(16), "") << "no category chosen: only the two spaces";
  EXPECT_EQ(r.row(17), "TOTAL: AUTO SEARCH LIST 3   HEADINGS 6   SUBTITLES 1");
  EXPECT_EQ(r.row(18), "CATEGORY: Sea Stories");
  EXPECT_EQ(r.row(19), "HEADING: FICTION");
  EXPECT_EQ(r.row(20), "LINES SEEN: 16");
  EXPECT_EQ(r.row(21), "BOOKS APPENDED IN THIS SESSION: 0");
  EXPECT_EQ(r.row(22), "BOOKS EXPORTED IN THIS SESSION: 0");
  // The raw bytes are compared here because two blanks follow the number, and row() would drop
  // them.
  EXPECT_EQ(r.screen.row_bytes(23).substr(0, 17), "Books Parsed: 1  ");
  EXPECT_EQ(r.row(24), "");
  EXPECT_EQ(r.screen.row(), 1) << "the cursor waits at the top, where a braille display starts";
  EXPECT_EQ(r.screen.col(), 1);
  EXPECT_TRUE(whole_screen_in(r.screen, 15, 1)) << "the whole screen is bright white on blue";
  EXPECT_EQ(r.heard, before.heard) << "nothing on the information screen is spoken";
}

TEST_F(InfoSession, AnyKeyReturnsToTheSameEntryInNormalColours) {
  // Esc and F1 are among the keys because they must do nothing here but close the screen: Esc may
  // not end the session, and F1 may not open the help.
  for (const std::string key : {"x", "<Esc>", "<F1>", "<Enter>"}) {
    const auto r = run("/" + key);
    EXPECT_FALSE(r.ended) << key;
    EXPECT_EQ(r.row(1), "RC 2001") << key;
    EXPECT_EQ(r.row(2), "The Harbour Light") << key;
    EXPECT_EQ(r.cell(2, 1).fg, 7) << key;
    EXPECT_EQ(r.cell(2, 1).bg, 0) << key;
    // The entry is spoken once on starting and once on the redraw. With five texts in an entry
    // that makes ten, counted from the first "RC 2001", so an extra text from the information
    // screen would also fail here.
    EXPECT_EQ(spoken_from(r, "RC 2001").size(), 2 * kHarbourFirstEntrySpoken.size())
        << key << ": the entry is heard again after the redraw";
  }
}

TEST_F(InfoSession, CountersAfterMovingOnAndAfterABackwardJump) {
  // The first entry ends after 16 lines and the second takes 6 more, which gives 22.
  const auto second = run("<Enter>/");
  EXPECT_EQ(second.row(20), "LINES SEEN: 22");
  EXPECT_EQ(second.row(23), "Books Parsed: 2");
  EXPECT_EQ(second.row(18), "CATEGORY: Sea Stories");

  // PgUp rewinds and parses forward again: the lines are counted from the rewind only.
  const auto back = run("<Enter><PgUp>/");
  // A counter that was not set back on the rewind would stand above 22 here, since the first
  // entry's lines are read a second time.
  EXPECT_EQ(back.row(20), "LINES SEEN: 16");
  EXPECT_EQ(back.row(23), "Books Parsed: 1");

  const auto third = run("<Enter><Enter>/");
  // The third entry lies under another heading, so the row must follow the entry on screen and not
  // keep the first heading, FICTION.
  EXPECT_EQ(third.row(19), "HEADING: NONFICTION");
  EXPECT_EQ(third.row(23), "Books Parsed: 3");
}

TEST_F(InfoSession, BookmarksShowTheirEntryNumbers) {
  // Mark 1 is set on the second entry and mark 4 on the third. Using the two outermost marks shows
  // that each value lands in its own row and column while marks 2 and 3 stay 0.
  const auto r = run("<Enter><C-F9><Enter><C-F12>/");
  EXPECT_EQ(r.row(12), "BOOK MARK 1   2              BOOK MARK 3   0");
  EXPECT_EQ(r.row(13), "BOOK MARK 2   0              BOOK MARK 4   3");
}

// The screen drawn straight from a session whose state the test sets: the search row, long
// texts that wrap and push the rows after them down, and the counters other screens keep.
class InfoScreenState : public ::testing::Test {
 protected:
  // One key is queued because the information screen waits for one before it returns. The issue
  // texts sit at indexes 1 to 3 of issue_header; index 0 is left empty.
  InfoScreenState()
      : terminal_(qvl::testing::parse_keys("x")),
        fs_(dir_.path()),
        console_(terminal_, speech_),
        session_(console_, fs_, clock_, processes_, env_) {
    session_.files.source = "catalogue.txt";
    session_.files.append = "appended.txt";
    session_.files.export_file = "exported.txt";
    session_.catalog.issue_header = {"", "Issue one", "Issue two", "Issue three"};
  }
  qvl::Next show() { return qvl::show_file_information(session_); }
  // Reads the screen the terminal received last. show_file_information only returns Redraw and
  // leaves the drawing of the entry to its caller, so the information screen is still there to be
  // read after show().
  std::string row(int r) const { return terminal_.last.row_text(r); }

  // Members are built in the order they are declared here, whatever the initialiser list says. The
  // directory must come before the file system, the terminal and speech before the console, and
  // the session last, since it is built from the others.
  TempDir dir_;
  qvl::testing::HeadlessTerminal terminal_;
  qvl::testing::RecordingSpeech speech_;
  qvl::PosixFileSystem fs_;
  qvl::testing::FixedClock clock_;
  qvl::testing::RecordingProcesses processes_;
  qvl::Environment env_;
  qvl::Console console_;
  qvl::Session session_;
};

TEST_F(InfoScreenState, SearchRowListsAndOutputCounters) {
  // Category 3 must pick terms[3]. The text in terms[2] is there so that an index that is off by
  // one shows up in row 16.
  session_.search.category = 3;
  session_.search.terms[3] = "Keel";
  session_.search.terms[2] = "not this one";
  session_.config.auto_search = {"a", "b"};
  session_.config.auto_search_hits = {0, 0};
  session_.config.headings.assign(12, "H");
  session_.output.appended_count = 4;
  session_.output.exported_count = 2;
  // Indexes 1 to 4 are the four marks and index 0 is not shown: 40 and 7 appear in the left
  // column, 0 and 123 in the right. The second label stays at column 30 however many digits the
  // first value has.
  session_.bookmarks.value = {0, 40, 7, 0, 123};
  session_.catalog.entry_number = 40;

  EXPECT_EQ(show(), qvl::Next::Redraw);
  EXPECT_EQ(row(12), "BOOK MARK 1   40             BOOK MARK 3   0");
  EXPECT_EQ(row(13), "BOOK MARK 2   7              BOOK MARK 4   123");
  EXPECT_EQ(row(16), "AUTHOR  Keel");
  EXPECT_EQ(row(17), "TOTAL: AUTO SEARCH LIST 2   HEADINGS 12   SUBTITLES 0");
  EXPECT_EQ(row(21), "BOOKS APPENDED IN THIS SESSION: 4");
  EXPECT_EQ(row(22), "BOOKS EXPORTED IN THIS SESSION: 2");
  EXPECT_EQ(row(23), "Books Parsed: 40");
  EXPECT_TRUE(speech_.heard.empty());
  EXPECT_EQ(terminal_.keys_left(), 0u) << "the screen waited for one key";
  // These are the colours that the next text would be written in. The cells of the finished screen
  // are not what is checked here.
  EXPECT_EQ(console_.screen().fg(), 7) << "colours back to normal";
  EXPECT_EQ(console_.screen().bg(), 0);
}

TEST_F(InfoScreenState, LongTextsWrapAndPushFollowingRowsDownUntilAPlacedRow) {
  const std::string long_name(60, 'n');  // from column 30 it runs 9 columns onto row 7
  session_.files.source = long_name;
  session_.search.category = 1;
  session_.search.terms[1] = std::string(90, 't');  // 13 + 90 bytes: rows 16 and 17
  session_.catalog.current_category = "Sea Stories";

  show();
  // The name starts at column 30, so 51 of its 60 bytes fit on row 6. The other 9 fall on columns
  // 1 to 9 of row 7, where the 11 letters of "APPEND FILE" cover them.
  EXPECT_EQ(row(6), "SOURCE FILE                  " + long_name.substr(0, 51));
  // Row 7 is placed by number: its label is written over the wrapped part of the name.
  EXPECT_EQ(row(7), "APPEND FILE                  appended.txt");
  // The label with its two spaces takes 13 columns, which leaves 67 of the 90 bytes for row 16 and
  // 23 for row 17. The rows after the search row follow on from where it ended, so each stands one
  // row lower than usual and "Books Parsed" moves from 23 to 24.
  EXPECT_EQ(row(16), "BOOK NUMBER  " + std::string(67, 't'));
  EXPECT_EQ(row(17), std::string(23, 't'));
  EXPECT_EQ(row(18), "TOTAL: AUTO SEARCH LIST 0   HEADINGS 0   SUBTITLES 0");
  EXPECT_EQ(row(19), "CATEGORY: Sea Stories");
  EXPECT_EQ(row(24), "Books Parsed: 0");
}

// ---------------------------------------------------------------------------------------------
// Help viewer

TEST_F(InfoSession, HelpOfThirtyLinesShowsTwoPages) {
  // Thirty lines make one full page of 25 and a short one of 5, so a single key is enough to see
  // both ways a page can end.
  write_file(dir_.file("qvl.hlp"), numbered_lines(30));
  const auto first_page = run("<F1>", true);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(first_page.row(row), "help line " + std::to_string(row));
  }
  // The first page is drawn on the screen as cleared in the normal colours; its text is bright
  // white on red.
  EXPECT_EQ(first_page.cell(25, 1).fg, 15);
  EXPECT_EQ(first_page.cell(25, 1).bg, 4);
  EXPECT_EQ(first_page.cell(25, 12).bg, 4);
  EXPECT_EQ(first_page.cell(25, 13).bg, 0);
  EXPECT_EQ(spoken_from(first_page, "help line 1"), help_texts(1, 25))
      << "every line is spoken and the viewer waits after the 25th";
  // The page waits with the cursor at its start, where a braille display shows the page, not
  // its last row.
  EXPECT_EQ(first_page.screen.row(), 1);
  EXPECT_EQ(first_page.screen.col(), 1);

  const auto both = run("<F1>x", true);
  // All 30 lines followed directly by the entry, with only one key given after F1: had the last
  // page waited, the session would have stopped there and the entry's texts would be absent.
  std::vector<std::string> expected = help_texts(1, 30);
  expected.insert(expected.end(), kHarbourFirstEntrySpoken.begin(), kHarbourFirstEntrySpoken.end());
  EXPECT_EQ(spoken_from(both, "help line 1"), expected)
      << "the short last page returns to the entry without waiting";
  EXPECT_EQ(both.row(1), "RC 2001");
  EXPECT_EQ(both.cell(2, 1).bg, 0);
  // The frame in which line 30 was spoken: lines 26 to 30 on rows 1 to 5 of a red page.
  const qvl::ScreenModel* last_help = nullptr;
  for (const auto& frame : both.frames) {
    if (frame.row_text(5) == "help line 30") last_help = &frame;
  }
  ASSERT_NE(last_help, nullptr);
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(last_help->row_text(row), "help line " + std::to_string(25 + row));
  }
  EXPECT_EQ(last_help->row_text(6), "");
  EXPECT_TRUE(whole_screen_in(*last_help, 15, 4)) << "later pages are red throughout";
}

TEST_F(InfoSession, HelpOfExactlyTwentyFiveLinesWaitsOnceThenReturns) {
  write_file(dir_.file("qvl.hlp"), numbered_lines(25));
  const auto waiting = run("<F1>");
  EXPECT_EQ(waiting.row(25), "help line 25");
  EXPECT_EQ(waiting.keys_left, 0u);

  const auto back = run("<F1>x");
  EXPECT_EQ(back.row(1), "RC 2001");
  std::vector<std::string> expected = help_texts(1, 25);
  expected.insert(expected.end(), kHarbourFirstEntrySpoken.begin(), kHarbourFirstEntrySpoken.end());
  EXPECT_EQ(spoken_from(back, "help line 1"), expected);
}

TEST_F(InfoSession, EscAtAPageWaitLeavesTheHelp) {
  // With 60 lines there is more help left after the first page, so a return to the entry can only
  // come from Esc and not from reaching the end of the file.
  write_file(dir_.file("qvl.hlp"), numbered_lines(60));
  const auto r = run("<F1><Esc>");
  std::vector<std::string> expected = help_texts(1, 25);
  expected.insert(expected.end(), kHarbourFirstEntrySpoken.begin(), kHarbourFirstEntrySpoken.end());
  EXPECT_EQ(spoken_from(r, "help line 1"), expected);
  EXPECT_EQ(r.row(1), "RC 2001");
  EXPECT_FALSE(r.ended) << "Esc leaves the help, not qvl";

  // Any other key turns the page, an extended key included.
  const auto turned = run("<F1><F1>");
  EXPECT_EQ(turned.row(1), "help line 26");
  EXPECT_EQ(turned.row(25), "help line 50");
}

TEST_F(InfoSession, LongHelpLineWrapsAndTheNextLineIsPlacedOverTheWrappedPart) {
  // The line is 100 bytes long: 80 fill row 1 and 20 run on to row 2. The next line is then placed
  // on row 2, where "second" covers 6 of them and leaves 14.
  const std::string long_line = std::string(80, 'a') + std::string(20, 'b');
  write_file(dir_.file("qvl.hlp"), long_line + "\r\nsecond\r\n");
  const auto r = run("<F1>", true);
  const qvl::ScreenModel* page = nullptr;
  for (const auto& frame : r.frames) {
    // Only the start of the row is compared, because the rest of the wrapped line is still behind
    // the word.
    if (frame.row_text(2).starts_with("second")) page = &frame;
  }
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->row_text(1), std::string(80, 'a'));
  EXPECT_EQ(page->row_text(2), "second" + std::string(14, 'b'));
  // The wrapped line is spoken as one text although it takes two rows, so the very next text is
  // "second".
  EXPECT_EQ(spoken_from(r, long_line).at(1), "second");
}

TEST_F(InfoSession, HelpLinesMayEndInCrLfLfOrABareCr) {
  // The last line has no line end and must still be shown. The double CR LF after "four" gives the
  // empty line on row 5.
  write_file(dir_.file("qvl.hlp"), "one\r\ntwo\nthree\rfour\r\n\r\nsix");
  const auto r = run("<F1>", true);
  const qvl::ScreenModel* page = nullptr;
  for (const auto& frame : r.frames) {
    if (frame.row_text(6) == "six") page = &frame;
  }
  // Stops the test here when no such frame was recorded, before the pointer is used.
  ASSERT_NE(page, nullptr);
  const std::vector<std::string> rows{"one", "two", "three", "four", "", "six"};
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(page->row_text(row), rows[row - 1]) << row;
  // An empty line takes its row but says nothing.
  EXPECT_EQ(
      spoken_from(r, "one"),
      (std::vector<std::string>{"one", "two", "three", "four", "six", "RC 2001", "The Harbour Light",
                                "Mara Keel", "Owen Vale", "A keeper watches the harbour for forty years."}));
}

TEST_F(InfoSession, MissingHelpFileIsSaidAndTheEntryReturns) {
  // The fixture copies only the catalogue and the configuration, so there is no help file unless a
  // test writes one. No key follows F1, so the entry must return without a wait.
  const auto r = run("<F1>", true);
  std::vector<std::string> expected{" can't find the help file"};
  expected.insert(expected.end(), kHarbourFirstEntrySpoken.begin(), kHarbourFirstEntrySpoken.end());
  EXPECT_EQ(spoken_from(r, " can't find the help file"), expected);
  // The redrawn entry has replaced the message by the end of the run, so it is looked for in the
  // recorded frames.
  bool shown_at_row_1 = false;
  for (const auto& frame : r.frames) {
    shown_at_row_1 = shown_at_row_1 || frame.row_text(1) == " can't find the help file";
  }
  EXPECT_TRUE(shown_at_row_1);
  EXPECT_EQ(r.row(1), "RC 2001");
  EXPECT_EQ(r.cell(1, 1).bg, 0);
}

TEST_F(InfoSession, HelpFileIsTakenFromTheConfigurationDirectory) {
  // qvl.cfg only in a PATH directory; a qvl.hlp in the working directory is not the help file.
  fs::create_directory(dir_.file("conf"));
  fs::rename(dir_.file("qvl.cfg"), dir_.file("conf/qvl.cfg"));
  write_file(dir_.file("qvl.hlp"), "working directory help\r\n");
  // Calls run_session directly because the fixture's run has no way to pass a PATH.
  auto run_with_path = [&] {
    return run_session({.dir = dir_.path(),
                        .args = {"harbour.txt", "out.txt"},
                        .env = {{"PATH", dir_.file("conf")}},
                        .keys = "<F1>"});
  };
  auto r = run_with_path();
  // In the first run the only help file is the one in the working directory. The message shows
  // that it is not even used as a fallback.
  EXPECT_FALSE(spoken_from(r, " can't find the help file").empty());

  write_file(dir_.file("conf/qvl.hlp"), "configuration help\r\n");
  r = run_with_path();
  EXPECT_FALSE(spoken_from(r, "configuration help").empty());
  EXPECT_TRUE(spoken_from(r, "working directory help").empty());
}

TEST_F(InfoSession, EmptyHelpFileReturnsAtOnce) {
  write_file(dir_.file("qvl.hlp"), "");
  const auto before = run("", true);
  const auto r = run("<F1>", true);
  std::vector<std::string> expected = kHarbourFirstEntrySpoken;
  expected.insert(expected.end(), kHarbourFirstEntrySpoken.begin(), kHarbourFirstEntrySpoken.end());
  EXPECT_EQ(spoken_from(r, "RC 2001"), expected) << "nothing but the entry, twice";
  // The run without keys tells how many frames starting up takes; the frames after that number are
  // the ones F1 brought about.
  for (std::size_t i = before.frames.size(); i < r.frames.size(); ++i) {
    EXPECT_EQ(r.frames[i].cell(1, 1).bg, 0) << "no red help page was shown";
  }
  EXPECT_EQ(r.row(1), "RC 2001");
}

TEST_F(InfoSession, UnreadableHelpFileIsSaid) {
  // The file exists and has text, so the message can only come from the open that is made to fail,
  // not from a missing or empty file.
  write_file(dir_.file("qvl.hlp"), numbered_lines(3));
  qvl::testing::FaultyFileSystem faulty(dir_.path());
  // Open-read calls before F1: the configuration, the bookmarks and the catalogue. Count them.
  run_session({.dir = dir_.path(), .args = {"harbour.txt", "out.txt"}, .env = {}, .keys = "", .fs = &faulty});
  const int opens_before_help = faulty.calls(qvl::testing::FaultStep::OpenRead);
  // The second run counts its opens from zero again, so the call after all those of starting up is
  // the one for the help file. Counting them first keeps the test right if starting up comes to
  // open more files.
  faulty.reset_counts();
  faulty.fail(qvl::testing::FaultStep::OpenRead, opens_before_help + 1, EACCES);
  const auto r = run_session(
      {.dir = dir_.path(), .args = {"harbour.txt", "out.txt"}, .env = {}, .keys = "<F1>", .fs = &faulty});
  const std::string message = std::string(" can't read the help file: ") + std::strerror(EACCES);
  EXPECT_FALSE(spoken_from(r, message).empty()) << r.dump();
  EXPECT_EQ(r.row(1), "RC 2001");
}

// ---------------------------------------------------------------------------------------------
// The help file's line reader

// Delivers a text a few bytes per read, so line ends fall across reads; can fail after a while.
class ChunkedInput final : public qvl::InputFile {
 public:
  ChunkedInput(std::string text, std::size_t chunk, std::size_t fail_after = std::string::npos)
      : text_(std::move(text)), chunk_(chunk), fail_after_(fail_after) {}
  std::size_t read(char* buffer, std::size_t size, std::error_code& error) override {
    // The limit is tested only at the start of a read, so a read that begins before it may run
    // past it. With chunks of 5 and a limit of 10, two reads succeed and the third fails.
    if (position_ >= fail_after_) {
      error = std::make_error_code(std::errc::io_error);
      return 0;
    }
    // At the end of the text this is 0 with no error set, which is how the end of the file is told
    // from a failure. The position never passes the size, so the subtraction cannot wrap round.
    const std::size_t n = std::min({size, chunk_, text_.size() - position_});
    std::memcpy(buffer, text_.data() + position_, n);
    position_ += n;
    return n;
  }
  bool rewind(std::error_code&) override {
    position_ = 0;
    return true;
  }

 private:
  std::string text_;
  std::size_t chunk_;
  std::size_t fail_after_;
  std::size_t position_ = 0;
};

// Collects lines until next() returns false, then asks once more to check that the end is final
// and no further line turns up.
std::vector<std::string> all_lines(qvl::InputFile& file) {
  qvl::HelpLines lines(file);
  std::vector<std::string> out;
  std::string line;
  while (lines.next(line)) out.push_back(line);
  EXPECT_FALSE(lines.next(line)) << "stays at the end";
  return out;
}

TEST(HelpLines, LineEndsAndTheEndOfTheFile) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // CR LF is one line end, while LF CR and CR CR are two and give an empty line between. A final
  // line end adds no empty line. Byte 0x1A ends the text, and what follows it is dropped. Some
  // literals are split after \x1a because the letter a that follows is a hex digit and would be
  // taken into the escape.
  const std::vector<Case> cases{
      {"", {}},
      {"\r\n", {""}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"  spaced  \t\r\n", {"  spaced  \t"}},
      {"a\r\nb\x1a"
       "after\r\n",
       {"a", "b"}},
      {"a\r\n\x1a", {"a"}},
      {"\x1a"
       "a\r\n",
       {}},
  };
  for (const Case& c : cases) {
    // One byte at a time puts every CR LF across two reads, two bytes does so for some of them,
    // and 4096 delivers each text in one read. The lines must not depend on it.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
      ChunkedInput input(c.text, chunk);
      EXPECT_EQ(all_lines(input), c.lines)
          << "text " << ::testing::PrintToString(c.text) << " read " << chunk << " bytes at a time";
    }
  }
}

TEST(HelpLines, AVeryLongLineKeepsItsStartAndTheNextLineFollows) {
  // More than three times the limit, so the part to be dropped is itself longer than a full line.
  // It must not come back as further lines: only two are expected.
  const std::size_t length = qvl::HelpLines::kMaxLineBytes * 3 + 5;
  ChunkedInput input(std::string(length, 'x') + "\r\nnext\r\n", 10000);
  const auto lines = all_lines(input);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(qvl::HelpLines::kMaxLineBytes, 'x'));
  EXPECT_EQ(lines[1], "next");
}

TEST(HelpLines, AReadErrorEndsTheFileAndIsReported) {
  // The first two lines are 5 bytes each, so the two reads of 5 deliver them whole and the read at
  // byte 10 fails. "three" is never delivered.
  ChunkedInput input("one\r\ntwo\r\nthree\r\n", 5, 10);
  qvl::HelpLines lines(input);
  std::string line;
  std::vector<std::string> got;
  while (lines.next(line)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
  // next() returns false for a failure just as for the end of the file, so error() is what tells a
  // caller which of the two it was.
  EXPECT_EQ(lines.error(), std::make_error_code(std::errc::io_error));
}

}  // namespace
