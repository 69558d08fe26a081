#include "shelf/issue_date.h"

#include <array>

#include "text/cp437.h"

namespace qvl {
namespace {

struct MonthName {
  std::string_view name;
  int month;
};

constexpr std::array<MonthName, 17> kNames{{
    {"january", 1},
    {"february", 2},
    {"march", 3},
    {"april", 4},
    {"may", 5},
    {"june", 6},
    {"july", 7},
    {"august", 8},
    {"september", 9},
    {"october", 10},
    {"november", 11},
    {"december", 12},
    {"winter", 1},
    {"spring", 4},
    {"summer", 7},
    {"fall", 10},
    {"autumn", 10},
}};

constexpr std::size_t kMonths = 12;
// Dashes a web page or PDF issue prints between its months ("January\u2013February 2026"), in
// UTF-8, as their text forms hold them.
constexpr std::string_view kEnDash = "\xE2\x80\x93";
constexpr std::string_view kEmDash = "\xE2\x80\x94";  // the names before the seasons

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The word of letters starting at `at`, lower-cased.
std::string word_at(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && is_letter(text[end])) ++end;
  return text::to_lower(text.substr(at, end - at));
}

// The month a word names ("March", "Mar", "Mar.", "Sept"), and how many bytes the name takes
// (a period after an abbreviation included); 0 when it names none.
struct NamedMonth {
  int month = 0;
  std::size_t length = 0;
};

NamedMonth month_at(std::string_view text, std::size_t at) {
  if (at > 0 && is_letter(text[at - 1])) return {};
  const std::string word = word_at(text, at);
  if (word.size() < 3) return {};
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    const MonthName& entry = kNames[k];
    const bool whole = word == entry.name;
    // "Jan", "Sept": the months (not the seasons) by their first three or four letters.
    const bool abbreviated =
        k < kMonths && word.size() <= 4 && word.size() < entry.name.size() && entry.name.starts_with(word);
    if (!whole && !abbreviated) continue;
    std::size_t length = word.size();
    if (abbreviated && at + length < text.size() && text[at + length] == '.') ++length;
    return {entry.month, length};
  }
  return {};
}

// The four-digit year standing as a word at `at`, or 0.
int year_at(std::string_view text, std::size_t at) {
  if (at + 4 > text.size() || (at > 0 && (is_digit(text[at - 1]) || is_letter(text[at - 1])))) return 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    if (!is_digit(text[i])) return 0;
  }
  if (at + 4 < text.size() && (is_digit(text[at + 4]) || is_letter(text[at + 4]))) return 0;
  const int year =
      (text[at] - '0') * 1000 + (text[at + 1] - '0') * 100 + (text[at + 2] - '0') * 10 + (text[at + 3] - '0');
  return year >= 1900 && year <= 2099 ? year : 0;
}

std::size_t skip_spaces(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == ',')) ++at;
  return at;
}

// After a month name at `at`: further names joined by "-", "/", "&", "and" or "to", then the
// year. Returns the date, or nothing when no year follows the names.
std::optional<IssueDate> months_then_year(std::string_view text, std::size_t at, int first_month) {
  std::size_t next = at;
  for (;;) {
    next = skip_spaces(text, next);
    if (const int year = year_at(text, next); year != 0) {
      return IssueDate{year, first_month, std::string(text.substr(0, next + 4))};
    }
    std::size_t joined = next;
    if (joined < text.size() && (text[joined] == '-' || text[joined] == '/' || text[joined] == '&')) {
      ++joined;
    } else if (const std::string_view rest = text.substr(joined);
               rest.starts_with(kEnDash) || rest.starts_with(kEmDash)) {
      joined += kEnDash.size();
    } else if (const std::string word = word_at(text, joined); word == "and" || word == "to") {
      joined += word.size();
    } else {
      return std::nullopt;
    }
    joined = skip_spaces(text, joined);
    const NamedMonth named = month_at(text, joined);
    if (named.month == 0) return std::nullopt;
    next = joined + named.length;
  }
}

}  // namespace

std::optional<IssueDate> date_in(std::string_view text) {
  std::optional<IssueDate> year_alone;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (is_letter(text[at])) {
      const NamedMonth named = month_at(text, at);
      if (named.month != 0) {
        if (std::optional<IssueDate> date = months_then_year(text, at + named.length, named.month)) {
          date->printed.erase(0, at);
          return date;
        }
      }
      while (at + 1 < text.size() && is_letter(text[at + 1])) ++at;
      continue;
    }
    if (!year_alone) {
      if (const int year = year_at(text, at); year != 0)
        year_alone = IssueDate{year, 0, std::string(text.substr(at, 4))};
    }
  }
  return year_alone;
}

std::optional<IssueDate> issue_date(std::string_view line1, std::string_view line2, std::string_view line3) {
  std::optional<IssueDate> year_alone;
  for (const std::string_view line : {line1, line2, line3}) {
    const std::optional<IssueDate> date = date_in(line);
    if (date && date->month != 0) return date;
    if (date && !year_alone) year_alone = date;
  }
  return year_alone;
}

}  // namespace qvl
