// The file information screen ("/"): what qvl knows about this run on one bright white on blue
// page. Under option 18 its name and then its rows are heard top to bottom; else nothing is
// spoken, and a screen reader user reads it with the reader's review keys. The cursor waits at
// the top, where a braille display starts reading.
// Rows 1, 5 to 9, 11 and 15 are placed by number; every other row follows the one before it, so
// a long text wraps and pushes the rows after it down until the next placed row.
#include "info/info_screens.h"

#include <array>
#include <string>
#include <string_view>

#include "session/heard.h"
#include "text/number_format.h"
#include "ui/screen.h"

namespace qvl {
namespace {

constexpr std::array<std::string_view, 5> kFileKindLabels{"", "SOURCE FILE", "APPEND FILE",
                                                          "EXPORT FILE", "BOOK MARK FILE"};
constexpr int kNameColumn = 30;

std::string number(long long value) { return text::screen_number(value); }
std::string count(std::size_t size) { return number(static_cast<long long>(size)); }

void write_line(Console& console, std::string_view text) {
  console.write(text);
  console.line_end();
}

void write_header(Session& s) {
  for (int line = 1; line <= 3; ++line) write_line(s.console, s.catalog.issue_header[line]);
}

void write_files(Session& s) {
  const std::array<const std::string*, 5> names{nullptr, &s.files.source, &s.files.append,
                                                &s.files.export_file, &s.files.bookmark};
  s.console.move(5, 1);
  write_line(s.console, "FILE INFORMATION");
  for (int i = 1; i <= 4; ++i) {
    s.console.move(5 + i, 1);
    s.console.write(kFileKindLabels[i]);
    s.console.move(5 + i, kNameColumn);
    write_line(s.console, *names[i]);
  }
}

std::string bookmark_text(const Session& s, int number_of_mark) {
  return "BOOK MARK" + number(number_of_mark) + " " + number(s.bookmarks.value[number_of_mark]);
}

void write_bookmarks(Session& s) {
  Console& console = s.console;
  console.move(11, 1);
  write_line(console, "BOOK MARKS");
  for (int i = 1; i <= 2; ++i) {
    console.write(bookmark_text(s, i));
    console.move(console.row(), kNameColumn);
    write_line(console, bookmark_text(s, i + 2));
  }
}

void write_search_and_counters(Session& s) {
  Console& console = s.console;
  console.move(15, 1);
  write_line(console, "SEARCH");
  // Before a search category is first chosen the row holds only the two spaces.
  const int category = s.search.category;
  const bool chosen = category >= 1 && category <= 5;
  const std::string search =
      chosen ? std::string(kOptionNames[category]) + "  " + s.search.terms[category] : "  ";
  write_line(console, search);
  write_line(console, "TOTAL: AUTO SEARCH LIST" + count(s.config.auto_search.size()) +
                          "  HEADINGS" + count(s.config.headings.size()) + "  SUBTITLES" +
                          count(s.config.subtitles.size()));
  write_line(console, "CATEGORY: " + s.catalog.current_category);
  write_line(console, "HEADING: " + s.catalog.current_heading);
  write_line(console, "LINES SEEN:" + number(s.catalog.lines_seen()));
  write_line(console, "BOOKS APPENDED IN THIS SESSION:" + number(s.output.appended_count));
  write_line(console, "BOOKS EXPORTED IN THIS SESSION:" + number(s.output.exported_count));
  write_line(console, "Books Parsed:" + number(s.catalog.entry_number));
}

}  // namespace

Next show_file_information(Session& session) {
  const Screen screen{"file information",
                      [&session] {
                        session.console.set_colors(15, 1);
                        session.console.clear_screen();
                        write_header(session);
                        write_files(session);
                        write_bookmarks(session);
                        write_search_and_counters(session);
                        heard::say(session, heard::kFileInformation);
                        heard::read_rows(session, 1, kScreenRows);
                        session.console.move(1, 1);
                      },
                      {},
                      [&session](Key) {  // any key leaves
                        session.console.normal_colors();
                        return Step::close(Next::Redraw);
                      }};
  return run_screen(session.console, screen);
}

}  // namespace qvl
