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

}  // namespace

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
