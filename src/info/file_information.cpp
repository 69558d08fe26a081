// The file information screen ("/"): what qvl knows about this run on one bright white on blue
// page. Under option 18 its name and then its texts are heard top to bottom (the bookmarks in
// the order of their numbers, an unset one as "not set"); else nothing is spoken, and a screen
// reader user reads it with the reader's review keys. The cursor waits at the top, where a
// braille display starts reading.
// Rows 1, 5 to 9, 11 and 15 are placed by number; every other row follows the one before it, so
// a long text wraps and pushes the rows after it down until the next placed row.
#include <array>
#include <string>
#include <string_view>

#include "info/info_screens.h"
#include "session/heard.h"
#include "text/number_format.h"
#include "ui/screen.h"

namespace qvl {
namespace {

constexpr std::array<std::string_view, 5> kFileKindLabels{"", "SOURCE FILE", "APPEND FILE", "EXPORT FILE",
                                                          "BOOK MARK FILE"};
constexpr int kNameColumn = 30;

std::string number(long long value) { return text::screen_number(value); }
std::string count(std::size_t size) { return number(static_cast<long long>(size)); }

std::string_view without_trailing_spaces(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// Draws one text of the screen at the cursor. Under option 18 it is also heard, in `heard`
// words, in the order the screen is drawn; a text of spaces only is not heard.
void put(Session& s, std::string_view text, std::string_view heard) {
  if (heard::on(s)) {
    s.console.speak_as(text, without_trailing_spaces(heard));
  } else {
    s.console.write(text);
  }
}

void put_line(Session& s, std::string_view text) {
  put(s, text, text);
  s.console.line_end();
}

void write_header(Session& s) {
  for (int line = 1; line <= 3; ++line) put_line(s, s.catalog.issue_header[line]);
}

// A label and its file name are one text: the name stands at column 30.
std::string labelled(std::string_view label, std::string_view name) {
  std::string row(label);
  row.resize(kNameColumn - 1, ' ');
  return row + std::string(name);
}

void write_files(Session& s) {
  const std::array<const std::string*, 5> names{nullptr, &s.files.source, &s.files.append,
                                                &s.files.export_file, &s.files.bookmark};
  s.console.move(5, 1);
  put_line(s, "FILE INFORMATION");
  for (int i = 1; i <= 4; ++i) {
    s.console.move(5 + i, 1);
    put_line(s, labelled(kFileKindLabels[i], *names[i]));
  }
}

std::string bookmark_label(int number_of_mark) { return "BOOK MARK" + number(number_of_mark) + " "; }

// Shown as "BOOK MARK 1   0 "; an unset one is heard as not set.
void put_bookmark(Session& s, int number_of_mark) {
  const long long value = s.bookmarks.value[number_of_mark];
  const std::string shown = bookmark_label(number_of_mark) + number(value);
  const std::string heard =
      value == 0 ? "BOOK MARK " + std::to_string(number_of_mark) + " " + std::string(heard::kBookmarkNotSet)
                 : shown;
  put(s, shown, heard);
}

// Rows 12 and 13 show bookmarks 1 and 3, and 2 and 4; they are drawn, and heard, in the order of
// their numbers.
void write_bookmarks(Session& s) {
  Console& console = s.console;
  console.move(11, 1);
  put_line(s, "BOOK MARKS");
  const int first_row = console.row();
  for (int i = 1; i <= 4; ++i) {
    console.move(first_row + (i - 1) % 2, i <= 2 ? 1 : kNameColumn);
    put_bookmark(s, i);
  }
  console.line_end();
}

void write_search_and_counters(Session& s) {
  Console& console = s.console;
  console.move(15, 1);
  put_line(s, "SEARCH");
  // Before a search category is first chosen the row holds only the two spaces.
  const int category = s.search.category;
  const bool chosen = category >= 1 && category <= 5;
  const std::string search =
      chosen ? std::string(kOptionNames[category]) + "  " + s.search.terms[category] : "  ";
  put_line(s, search);
  put_line(s, "TOTAL: AUTO SEARCH LIST" + count(s.config.auto_search.size()) + "  HEADINGS" +
                  count(s.config.headings.size()) + "  SUBTITLES" + count(s.config.subtitles.size()));
  put_line(s, "CATEGORY: " + s.catalog.current_category);
  put_line(s, "HEADING: " + s.catalog.current_heading);
  put_line(s, "LINES SEEN:" + number(s.catalog.lines_seen()));
  put_line(s, "BOOKS APPENDED IN THIS SESSION:" + number(s.output.appended_count));
  put_line(s, "BOOKS EXPORTED IN THIS SESSION:" + number(s.output.exported_count));
  put_line(s, "Books Parsed:" + number(s.catalog.entry_number));
}

}  // namespace

Next show_file_information(Session& session) {
  const Screen screen{"file information",
                      [&session] {
                        session.console.set_colors(15, 1);
                        session.console.clear_screen();
                        heard::say(session, heard::kFileInformation);
                        write_header(session);
                        write_files(session);
                        write_bookmarks(session);
                        write_search_and_counters(session);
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
