// Today's issues as the library publishes them: the web page, its large-print PDF and the text a
// browser saves of the page read as one catalogue (the same screens, words heard and appended
// entries), the web issue known by its own file name, a changed page read again, and the files
// that cannot be read refused with one sentence and status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/headless.h"
#include "harness/pdf_maker.h"
#include "harness/temp_dir.h"

namespace qvl {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_session;
using testing::SessionResult;
using testing::TempDir;
using testing::write_file;

const std::string kExamples = std::string(QVL_SOURCE_DIR) + "/examples/";

// The keys of a reader going through the issue: every entry and past the end, a restart, a jump,
// moves back (from checkpoints), two entries appended, the search for a narrator.
const std::string kReadThrough =
    "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>"
    "<Enter>rj7<Enter><PgUp><PgUp>wj12<Enter>w<Enter>c";

struct Reading {
  SessionResult session;
  std::string appended;
};

Reading read_through(const std::string& sample, const std::string& file_name) {
  TempDir dir;
  fs::copy_file(kExamples + "qvl.cfg", dir.file("qvl.cfg"));
  fs::copy_file(sample, dir.file(file_name));
  Reading reading;
  reading.session = run_session(
      {.dir = dir.path(), .args = {file_name, "chosen.txt"}, .keys = kReadThrough, .record_frames = true});
  if (fs::exists(dir.file("chosen.txt"))) reading.appended = read_file(dir.file("chosen.txt"));
  return reading;
}

// Every screen shown, rows 1 to 25, and everything heard, in order.
void expect_read_alike(const Reading& form, const Reading& web_page, const char* name) {
  ASSERT_FALSE(form.session.ended) << name << " ended:\n" << form.session.dump();
  ASSERT_EQ(form.session.frames.size(), web_page.session.frames.size()) << name;
  for (std::size_t f = 0; f < form.session.frames.size(); ++f) {
    for (int row = 1; row <= 25; ++row) {
      ASSERT_EQ(form.session.frames[f].row_text(row), web_page.session.frames[f].row_text(row))
          << name << ", screen " << f << ", row " << row;
    }
  }
  EXPECT_EQ(form.session.heard, web_page.session.heard) << name;
  EXPECT_EQ(form.appended, web_page.appended) << name;
}

class PublishedIssue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    web_page_ = new Reading(read_through(kExamples + "tbt-web.html", "tbt-web.html"));
  }
  static void TearDownTestSuite() { delete web_page_; }
  static const Reading& web_page() { return *web_page_; }

 private:
  static Reading* web_page_;
};

Reading* PublishedIssue::web_page_ = nullptr;

TEST_F(PublishedIssue, TheWebPageReadsAsACatalogue) {
  const SessionResult& r = web_page().session;
  ASSERT_FALSE(r.ended) << r.dump();
  // The first screen: the first entry after the title, header and front matter.
  EXPECT_EQ(r.frames.front().row_text(25).substr(0, 19), "Talking Book Topics");
  // The first entry is the first book: the front matter's numbers ("written DB/ RC 12345",
  // "(DB 139201)") open none.
  EXPECT_EQ(r.frames.front().row_text(1), "DB139182");
  const std::vector<std::string> spoken = r.spoken();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "END OF FILE: c=continue  r=restart  e=end"),
            spoken.end());
  // Two entries appended, each with its number and the issue's months.
  const std::string& appended = web_page().appended;
  const std::string months =
      " TBT January\xE2\x80\x93"
      "February 2026";
  const std::size_t once = appended.find(months);
  ASSERT_NE(once, std::string::npos) << appended;
  EXPECT_NE(appended.find(months, once + 1), std::string::npos) << appended;
  EXPECT_NE(appended.find("DB1392"), std::string::npos) << appended;
  bool heard_the_keeper = false;
  for (const std::string& text : r.spoken())
    heard_the_keeper = heard_the_keeper || text == "The Lantern Keeper\xE2\x80\x99s Daughter";
  EXPECT_TRUE(heard_the_keeper);
}

TEST_F(PublishedIssue, ThePdfReadsAsTheWebPage) {
  if (!fs::exists(QVL_SAMPLE_PDF))
    GTEST_SKIP() << "no " << QVL_SAMPLE_PDF << ": python3-reportlab is not installed";
  expect_read_alike(read_through(QVL_SAMPLE_PDF, "tbt-web.pdf"), web_page(), "the PDF");
}

// The saved text from the issue's title on, without the site's lines above it.
TEST_F(PublishedIssue, TheSavedTextFromItsTitleOnReadsAsTheWebPage) {
  const std::string saved = read_file(kExamples + "tbt-web.txt");
  TempDir dir;
  write_file(dir.file("issue.txt"), saved.substr(saved.find("Talking Book Topics, ")));
  expect_read_alike(read_through(dir.file("issue.txt"), "tbt-web.txt"), web_page(),
                    "the saved text from its title on");
}

// The saved text as the browser saved it, the site's lines above the title and all.
TEST_F(PublishedIssue, TheSavedTextReadsAsTheWebPage) {
  expect_read_alike(read_through(kExamples + "tbt-web.txt", "tbt-web.txt"), web_page(), "the saved text");
}

// Braille Book Review as the library publishes it now: the page folds the two spaces of its
// printed "  BR" marker into one, and its books are still found by their numbers.
TEST(WebIssue, ABrailleBookReviewPageReadsItsBooks) {
  TempDir dir;
  fs::copy_file(kExamples + "qvl.cfg", dir.file("qvl.cfg"));
  write_file(
      dir.file("bbr.html"),
      "<!DOCTYPE html><html><head><title>Braille Book Review</title></head><body>"
      "<nav><a href=\"/\">Home</a></nav><main>"
      "<h1>Braille Book Review, March-April 2026</h1>"
      "<p>Braille Book Review<br>March-April 2026<br>Volume 95, Number 2</p>"
      "<p>Order each book by its number, for example BR 1234.</p>"
      "<h2>Adult Fiction</h2>"
      "<p><strong>The Glass Harbor</strong> <a href=\"/b/BR23456\">BR 23456</a><br>by Harriet Whitcombe"
      "<br>3 volumes<br>A town of glassblowers hides a drowned bell. 2024.</p>"
      "<p><strong>Winter Orchard</strong> <a href=\"/b/BR23460\">BR23460</a><br>by Imogen Castellane"
      "<br>2 volumes<br>An orchard keeper and a frost that comes too early. 2023.</p>"
      "</main></body></html>");
  const SessionResult r =
      run_session({.dir = dir.path(), .args = {"bbr.html", "chosen.txt"}, .keys = "<Enter>w"});
  ASSERT_FALSE(r.ended) << r.dump();
  EXPECT_EQ(r.screen.row_text(1), "BR23460");
  EXPECT_EQ(r.screen.row_text(2), "Winter Orchard");
  const std::string appended = read_file(dir.file("chosen.txt"));
  EXPECT_NE(appended.find("BR23460"), std::string::npos) << appended;
}

TEST(WebIssue, IsKnownByItsOwnFileName) {
  TempDir dir;
  fs::copy_file(kExamples + "qvl.cfg", dir.file("qvl.cfg"));
  fs::copy_file(kExamples + "tbt-web.html", dir.file("May-issue.HTM"));
  const SessionResult r =
      run_session({.dir = dir.path(), .args = {"May-issue.HTM", "out.txt"}, .keys = "<Enter>m1b/"});
  EXPECT_EQ(r.row(6), "SOURCE FILE                  May-issue.HTM");
  EXPECT_EQ(read_file(dir.file("qvl.mrk")), "May-issue.HTM  2 0 0 0\r\n");
}

TEST(WebIssue, APageChangedWhileItIsReadIsReadAgainAtTheRestart) {
  TempDir dir;
  fs::copy_file(kExamples + "qvl.cfg", dir.file("qvl.cfg"));
  const std::string page = read_file(kExamples + "tbt-web.html");
  write_file(dir.file("issue.html"), page);
  const std::string old_title = "The Lantern Keeper&rsquo;s Daughter</strong>";
  const std::string new_title = "The Lighthouse of Second Chances";
  testing::RecordingProcesses processes;
  processes.on_run = [&](const std::vector<std::string>&) {
    // The same file rewritten in place, as a browser saving the page again does.
    std::string changed = page;
    changed.replace(changed.find(old_title), old_title.size(), new_title + "</strong>");
    std::ofstream(dir.file("issue.html"), std::ios::binary | std::ios::trunc) << changed;
    return 0;
  };
  const SessionResult r = run_session({.dir = dir.path(),
                                       .args = {"issue.html", "out.txt"},
                                       .keys = "<Enter><Enter><A-e>r<Enter>",
                                       .processes = &processes,
                                       .record_frames = true});
  ASSERT_EQ(processes.runs.size(), 1u);
  const auto shows_title = [&r](std::size_t from, std::size_t to, const std::string& title) {
    for (std::size_t f = from; f < to && f < r.frames.size(); ++f) {
      if (r.frames[f].row_text(2) == title) return true;
    }
    return false;
  };
  // Three screens before the interpreter, then its redraw, the restart and the next entry.
  ASSERT_GE(r.frames.size(), 5u) << r.dump();
  EXPECT_TRUE(shows_title(0, 3, "The Lantern Keeper\xE2\x80\x99s Daughter"));
  EXPECT_FALSE(shows_title(0, 3, new_title));
  EXPECT_TRUE(shows_title(4, r.frames.size(), new_title)) << r.dump();
}

// What a program or a picture saved under a catalogue's name holds: NUL bytes, line ends and a
// Ctrl-Z among the first bytes (read as text, that would end the catalogue inside its header).
std::string binary_data() {
  std::string binary(
      "\x7f"
      "ELF\x02\x01\x01\0\0\0\xff\xfe\x01",
      14);
  for (int i = 0; i < 2000; ++i) binary += static_cast<char>((i * 37) & 0xff);
  return binary;
}

TEST(WebIssue, FilesThatCannotBeReadAreRefusedWithOneSentence) {
  struct Case {
    const char* name;  // the file's name
    std::string content;
    std::string said;
  };
  const std::string text_layer =
      testing::make_pdf({testing::column_page(72, 100, 12, 15, {"Talking Book Topics, May"})});
  const std::vector<Case> cases{
      {"damaged.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog >> broken beyond repair",
       "damaged.pdf can't be read: it is a damaged PDF file, or none at all"},
      {"locked.pdf", testing::make_pdf({testing::column_page(72, 100, 12, 15, {"Text"})}, {.locked = true}),
       "locked.pdf can't be read: the PDF file is locked with a password"},
      {"scanned.pdf", testing::make_pdf({testing::PdfPage{{}, true}}),
       "scanned.pdf can't be read: the PDF file holds no text (its pages may be pictures)"},
      {"cut.pdf", text_layer.substr(0, 40),
       "cut.pdf can't be read: it is a damaged PDF file, or none at all"},
      {"empty.html",
       "<!DOCTYPE html><html><head><title>Talking Book Topics</title></head><body> </body></html>",
       "empty.html can't be read: the page holds no text"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("qvl.cfg"), "[config] 1\r\n");
    write_file(dir.file(c.name), c.content);
    const SessionResult r = run_session({.dir = dir.path(), .args = {c.name, "out.txt"}});
    EXPECT_TRUE(r.ended) << c.name;
    EXPECT_EQ(r.exit_status, 1) << c.name;
    EXPECT_EQ(r.spoken(), std::vector<std::string>{c.said}) << c.name;
  }
}

TEST(WebIssue, AFilePastTheSizeLimitIsRefusedBeforeItIsRead) {
  TempDir dir;
  write_file(dir.file("qvl.cfg"), "[config] 1\r\n");
  for (const auto& [name, start] :
       {std::pair{"huge.html", "<!DOCTYPE html><p>"}, std::pair{"huge.pdf", "%PDF-1.4\n"}}) {
    write_file(dir.file(name), start);
    fs::resize_file(dir.file(name), std::uintmax_t{80} << 20);  // sparse: nothing is written
    const SessionResult r = run_session({.dir = dir.path(), .args = {name, "out.txt"}});
    EXPECT_EQ(r.exit_status, 1) << name;
    EXPECT_EQ(r.spoken(),
              std::vector<std::string>{std::string(name) +
                                       " can't be read: it is 80 MB, and qvl reads web pages and PDF "
                                       "files of up to 64 MB"});
  }
}

TEST(WebIssue, PagesThatAreNoIssueGetTheUsualRefusal) {
  const std::vector<std::string> sorry{
      "Sorry:  I can't figure out what type of file this is!",
      "I can normally parse braille book review, talking book topics and cassette", "catalog files."};
  struct Case {
    const char* name;
    std::string content;
  };
  const std::vector<Case> cases{
      {"recipes.html",
       "<!DOCTYPE html><html><body><h1>Soup</h1><p>Boil water.</p><p>Add DB 1234 stones.</p>"},
      {"malformed.html", "<html><body><p>Some <b>text <i>never <table><td>closed &bogus; <p"},
      {"binary.html", binary_data()},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("qvl.cfg"), "[config] 1\r\n");
    write_file(dir.file(c.name), c.content);
    const SessionResult r = run_session({.dir = dir.path(), .args = {c.name, "out.txt"}});
    EXPECT_EQ(r.exit_status, 1) << c.name;
    EXPECT_EQ(r.spoken(), sorry) << c.name;
  }
}

}  // namespace
}  // namespace qvl
