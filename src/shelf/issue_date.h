// The date of an issue as its header prints it: "March-April 2014", "May-June 1998",
// "January/February 2020", "Winter 2013", "November 2023", or a year alone ("CASSETTE BOOKS
// 1998"). The shelf lists its issues newest first by it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvl {

struct IssueDate {
  int year = 0;   // four digits, 1900 to 2099
  int month = 0;  // of the first month named (a season by its first month), 0 when none is
  // The date as the text prints it: its first month or season (or the year alone) up to the
  // year's last digit.
  std::string printed;

  // Newer issues sort first; a year alone before the months of that year.
  bool newer_than(const IssueDate& other) const {
    return year != other.year ? year > other.year : month > other.month;
  }
};

// The first date in `text`: a month or season name (in any letter case, whole, or its first
// three letters with or without a period), then optionally further names joined by "-", "/",
// "&", "and", "to" or a dash (UTF-8), then a year of four digits; or, when no name comes before a year, the
// first year alone. A year is four digits standing as a word of their own.
std::optional<IssueDate> date_in(std::string_view text);

// The issue's date from its header lines, in order: the first that names a month or season, or
// else the first year alone.
std::optional<IssueDate> issue_date(std::string_view line1, std::string_view line2, std::string_view line3);

}  // namespace qvl
