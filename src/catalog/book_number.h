// Book numbers as the catalogues of the digital talking book years print them: "DB 81234",
// "DB81234", "DBC 1203", "TB 4410", "TBC 77", "BR 16001", "RC12345".
//
// A book number is, exactly:
//   - a kind, in capitals: DB, DBC, TB, TBC, BR or RC;
//   - standing as a word: at the start of the text or right after a space;
//   - then at most one space, then one or more digits 0 to 9;
//   - and the digits end the word: the text ends there, or the next byte is neither an ASCII
//     letter nor a digit (a space, a comma, a period, a parenthesis).
// So "DB 81234", "DB81234," and "TBC 7" are book numbers, and "DBX 12", "ADB 12", "db 81234",
// "TB Clinic", "DB  81234" (two spaces), "DB 12a" and "(DB 81234)" are not: the last is a
// reference, which extract_reference reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qvl {

// The length of the book number that starts at `at` of `text` (at the word's first letter), or
// 0 when none does. The byte before `at` is looked at: it must be a space, or `at` must be 0.
std::size_t book_number_length_at(std::string_view text, std::size_t at);

// Where the first book number in `text` at or after `from` starts, and its length; npos and 0
// when there is none.
struct BookNumberPlace {
  std::size_t at = std::string_view::npos;
  std::size_t length = 0;
};
BookNumberPlace find_book_number(std::string_view text, std::size_t from = 0);

// What follows a book number on its line, when it leaves the number an entry's own, as the
// issues of the digital years print it: nothing (an empty text), or a reading time ("8 hours 39
// minutes", ", 10 hours, 4 minutes", "- 45 minutes": digits, then a word beginning with "hour",
// "hr" or "min" in any letter case, after spaces, commas, semicolons, colons or dashes), which
// is returned from its digits on. Anything else ("DB 5 today", "DB 139201.", a comma or colon
// that ends the line, "RC 12345,") makes it a number that prose mentions: nothing is returned.
std::optional<std::string_view> reading_time_after(std::string_view after_number);

// Whether the book number at `place` of `text` is of a kind only the digital years have: DB or
// DBC (TB and TBC name older talking books, RC and BR cassettes and braille).
bool is_digital_kind(std::string_view text, const BookNumberPlace& place);

// Whether `line` names a digital book as an entry's number line does: a DB or DBC number that
// ends the line or is followed only by its reading time. The catalogue start looks for such a
// line to know an issue of the digital years.
bool holds_digital_number_line(std::string_view line);
// Whether a BR number ends `line` (nothing but spaces after it), as an entry's number line of a
// Braille Book Review from the library's web page ends.
bool ends_with_braille_number(std::string_view line);

// How a book number compares when F5 and F6 look for it: in lower case, with the one space
// between the kind and the digits taken out, so that "DB 81234" and "db81234" are the same
// number. Any text after the number stays and must match too ("RC 12345 large print" is no
// "RC 12345"). A text that does not begin with a book number is only lower-cased.
std::string book_number_key(std::string_view number);

// The same number with one space between the kind and the digits ("db81234" gives "db 81234"),
// in lower case: every run without spaces of it stands in the bytes of a number line printed
// either way, so a search for its runs passes over no entry whose number has the same key.
std::string spaced_book_number(std::string_view number);

}  // namespace qvl
