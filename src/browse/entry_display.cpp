#include "browse/entry_display.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/book_number.h"
#include "session/heard.h"
#include "text/utf8.h"

namespace qvl {
namespace {

constexpr std::size_t kFieldWidth = 79;

// One row of the parsed display: spoken piece by piece when its option is on, else written.
void draw_pieces(Console& console, const std::vector<std::string_view>& pieces, bool speak) {
  for (std::string_view piece : pieces) {
    if (speak) {
      console.speak(piece);
    } else {
      console.write(piece);
    }
  }
  if (!speak) console.line_end();
}

void draw_line(Console& console, std::string_view line, bool speak) {
  if (speak) {
    console.speak(line);
  } else {
    console.write(line);
  }
  console.line_end();
}

// Whether `number` is among the numbers written this run, which are held joined without
// separators. An occurrence that a digit follows is part of a longer number: "DB 8123" was not
// written when "DB 81234" was.
bool already_written(std::string_view appended, std::string_view number) {
  for (std::size_t at = appended.find(number); at != std::string_view::npos;
       at = appended.find(number, at + 1)) {
    const std::size_t end = at + number.size();
    if (end == appended.size() || appended[end] < '0' || appended[end] > '9') return true;
  }
  return false;
}

// Row 5 or 6: the number alone, as it always was; under option 18 after its label, shown and
// heard alike, so that it is not taken for the book's own number. An empty field leaves the row
// empty.
void draw_reference(Session& s, std::string_view label, std::string_view value, bool speak) {
  if (heard::on(s) && !value.empty()) {
    draw_line(s.console, std::string(label) + std::string(value), speak);
  } else {
    draw_line(s.console, value, speak);
  }
}

// A book number printed the other way, with or without the space after its letters ("DB 81234"
// and "DB81234"), as issues of one shelf may print the same book; empty for a number that does
// not begin with a book number.
std::string other_spelling(std::string_view number) {
  if (book_number_length_at(number, 0) == 0) return {};
  const std::size_t digits = number.find_first_of("0123456789");
  if (number[digits - 1] == ' ')
    return std::string(number.substr(0, digits - 1)) + std::string(number.substr(digits));
  return std::string(number.substr(0, digits)) + " " + std::string(number.substr(digits));
}

// Whether the entry was written this run, from its book number as it stands before the fields
// are fitted for display: written the same way, or (from another issue of the shelf) the other.
bool appended_mark(const Session& s) {
  const std::string& appended = s.output.appended_numbers;
  if (appended.empty()) return false;
  const std::string& number = s.catalog.entry.field(field::kNumber);
  if (already_written(appended, number)) return true;
  const std::string other = other_spelling(number);
  return !other.empty() && already_written(appended, other);
}

// Rows 1 to 4 as they are shown: "*" when the entry was written this run, the prefix of rows 3
// and 4 (option 12), the field.
std::vector<std::string_view> row_pieces(const Session& s, int i, bool marked) {
  const bool prefixes = s.option(option::kShowAuthorNarrator);
  std::vector<std::string_view> pieces;
  if (marked) pieces.push_back("*");
  if (prefixes && i == field::kAuthor) pieces.push_back("Author: ");
  if (prefixes && i == field::kNarrator) pieces.push_back("Narrated: ");
  pieces.push_back(s.catalog.entry.field(i));
  return pieces;
}

// Under option 18 a spoken row is one text, its label and field together ("Author: Wendell
// Faraday"); the "*" of an entry written this run is heard once, as words, before the first
// row spoken.
void speak_whole_row(Session& s, const std::vector<std::string_view>& pieces, bool marked, bool& mark_heard) {
  std::string shown;
  for (std::string_view piece : pieces) shown += piece;
  std::string_view unmarked = shown;
  if (marked) unmarked.remove_prefix(1);
  if (marked && !mark_heard) {
    mark_heard = true;
    s.console.speak_as(shown, heard::already_appended(unmarked));
  } else {
    s.console.speak_as(shown, unmarked);
  }
}

// Draws and speaks the entry's fields as they stand (fit_for_display has fitted them), each of
// rows 1 to 4 after "*" when `marked`.
void draw_parsed_entry(Session& s, bool marked) {
  const Entry& entry = s.catalog.entry;
  bool mark_heard = false;
  for (int i = field::kNumber; i <= field::kNarrator; ++i) {
    s.console.move(i, 1);
    const std::vector<std::string_view> pieces = row_pieces(s, i, marked);
    if (s.option(i) && heard::on(s)) {
      speak_whole_row(s, pieces, marked, mark_heard);
    } else {
      draw_pieces(s.console, pieces, s.option(i));
    }
  }
  s.console.move(5, 1);
  const bool speak_references = s.option(option::kSpeakReferences);
  draw_reference(s, heard::kPrequelLabel, entry.field(field::kPrequel), speak_references);
  draw_reference(s, heard::kSequelLabel, entry.field(field::kSequel), speak_references);
  s.console.move(9, 1);
  for (int line = std::max(entry.annotation_start, 1); line <= entry.annotation_end; ++line) {
    draw_line(s.console, entry.lines[line], s.option(option::kAnnotation));
  }
}

void draw_raw_entry(Session& s) {
  const Entry& entry = s.catalog.entry;
  s.console.move(1, 1);
  for (int line = 1; line <= entry.line_count; ++line) {
    draw_line(s.console, entry.lines[line], s.option(option::kSpeakRawDisplay));
  }
}

}  // namespace

void fit_for_display(Entry& entry, bool utf8_text) {
  for (int i = field::kNumber; i <= field::kNarrator; ++i) {
    std::string& value = entry.field(i);
    if (!value.empty() && value.back() == '.') value.pop_back();
    if (value.size() > kFieldWidth)
      value.resize(utf8_text ? text::utf8_safe_cut(value, kFieldWidth) : kFieldWidth);
  }
}

void show_entry(Session& s) {
  s.console.normal_colors();
  s.console.clear_screen();
  draw_status_line(s);
  s.console.move(1, 1);
  if (s.option(option::kParseDisplay) && s.catalog.entry_parsed == 1 && !s.catalog.entry_shown_raw) {
    const bool marked = appended_mark(s);
    fit_for_display(s.catalog.entry, s.console.utf8_text());
    draw_parsed_entry(s, marked);
  } else {
    draw_raw_entry(s);
  }
}

}  // namespace qvl
