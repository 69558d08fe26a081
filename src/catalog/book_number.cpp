#include "catalog/book_number.h"

#include <array>

#include "text/cp437.h"

namespace qvl {
namespace {

// Longer kinds first, so that "DBC 12" is read as DBC rather than failing as DB.
constexpr std::array<std::string_view, 6> kKinds{"DBC", "TBC", "DB", "TB", "BR", "RC"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The length of the kind that `text` begins with, in any letter case, when digits follow it
// as a book number's do; 0 otherwise. Used on texts that may be lower case (references, keys).
std::size_t kind_length_ignoring_case(std::string_view text) {
  for (const std::string_view kind : kKinds) {
    if (text.size() > kind.size() && text::equal_ignoring_case(text.substr(0, kind.size()), kind)) {
      return kind.size();
    }
  }
  return 0;
}

// The length of the separator at the start of `text` that parts a reading time from the number
// before it: a space, comma, semicolon, colon or hyphen, or an en or em dash in UTF-8; 0 for none.
std::size_t separator_length(std::string_view text) {
  if (text.empty()) return 0;
  if (text.starts_with("\xE2\x80\x93") || text.starts_with("\xE2\x80\x94")) return 3;
  const char c = text.front();
  return c == ' ' || c == ',' || c == ';' || c == ':' || c == '-' ? 1 : 0;
}

bool starts_with_lower(std::string_view text, std::string_view lower_prefix) {
  return text.size() >= lower_prefix.size() &&
         text::to_lower(text.substr(0, lower_prefix.size())) == lower_prefix;
}

}  // namespace

std::optional<std::string_view> reading_time_after(std::string_view after_number) {
  std::size_t at = 0;
  while (const std::size_t separator = separator_length(after_number.substr(at))) at += separator;
  const std::size_t digits = at;
  // Nothing but spaces may end the line after an entry's own number: a comma or a colon there
  // goes on with prose the line wrapped ("... are written DB/ RC 12345," at a line's end).
  if (digits == after_number.size()) {
    if (after_number.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
    return std::string_view();
  }
  while (at < after_number.size() && is_digit(after_number[at])) ++at;
  if (at == digits) return std::nullopt;
  while (at < after_number.size() && after_number[at] == ' ') ++at;
  const std::string_view unit = after_number.substr(at);
  if (starts_with_lower(unit, "hour") || starts_with_lower(unit, "hr") || starts_with_lower(unit, "min")) {
    return after_number.substr(digits);
  }
  return std::nullopt;
}

bool is_digital_kind(std::string_view text, const BookNumberPlace& place) {
  return place.length >= 2 && text.substr(place.at, 2) == "DB";
}

bool holds_digital_number_line(std::string_view line) {
  for (BookNumberPlace number = find_book_number(line); number.at != std::string_view::npos;
       number = find_book_number(line, number.at + 1)) {
    if (is_digital_kind(line, number) && reading_time_after(line.substr(number.at + number.length))) {
      return true;
    }
  }
  return false;
}

bool ends_with_braille_number(std::string_view line) {
  for (BookNumberPlace number = find_book_number(line); number.at != std::string_view::npos;
       number = find_book_number(line, number.at + 1)) {
    if (line.substr(number.at).starts_with("BR") &&
        line.find_first_not_of(' ', number.at + number.length) == std::string_view::npos) {
      return true;
    }
  }
  return false;
}

std::size_t book_number_length_at(std::string_view text, std::size_t at) {
  if (at >= text.size() || (at > 0 && text[at - 1] != ' ')) return 0;
  const std::string_view rest = text.substr(at);
  for (const std::string_view kind : kKinds) {
    if (!rest.starts_with(kind)) continue;
    std::size_t end = kind.size();
    if (end < rest.size() && rest[end] == ' ') ++end;
    const std::size_t digits_start = end;
    while (end < rest.size() && is_digit(rest[end])) ++end;
    if (end == digits_start) continue;
    if (end < rest.size() && is_ascii_letter(rest[end])) return 0;
    return end;
  }
  return 0;
}

BookNumberPlace find_book_number(std::string_view text, std::size_t from) {
  // Every kind begins with one of these capitals.
  for (std::size_t at = text.find_first_of("DTBR", from); at != std::string_view::npos;
       at = text.find_first_of("DTBR", at + 1)) {
    if (const std::size_t length = book_number_length_at(text, at); length != 0) return {at, length};
  }
  return {};
}

std::string book_number_key(std::string_view number) {
  std::string key = text::to_lower(number);
  const std::size_t kind = kind_length_ignoring_case(key);
  if (kind != 0 && key.size() > kind + 1 && key[kind] == ' ' && is_digit(key[kind + 1])) {
    key.erase(kind, 1);
  }
  return key;
}

std::string spaced_book_number(std::string_view number) {
  std::string spaced = text::to_lower(number);
  const std::size_t kind = kind_length_ignoring_case(spaced);
  if (kind != 0 && is_digit(spaced[kind])) spaced.insert(kind, 1, ' ');
  return spaced;
}

}  // namespace qvl
