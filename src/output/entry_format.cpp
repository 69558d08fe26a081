/*
 * Turns the session's current entry into text by walking the words of a template. Each word is
 * looked up as a field number, the number selects a value from the session, and format_entry joins
 * the values into lines. The session is only read, and the text is returned for the caller to
 * write.
 */
#include "output/entry_format.h"

#include <cstdio>

#include "store/template_fields.h"
#include "text/cp437.h"
#include "text/words.h"

namespace qvl {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The field number a template word names, or 0.
int field_named(std::string_view word) {
  for (int k = 1; k <= kTemplateFieldCount; ++k) {
    if (text::equal_ignoring_case(word, kTemplateFieldNames[k])) return k;
  }
  return 0;
}

// The last test relies on the numbering: a field numbered after the prequel gets a label too.
bool labelled(int k) {
  return k == template_field::kAuthor || k == template_field::kNarrator || k >= template_field::kPrequel;
}

// mm-dd-yyyy
std::string date_text(const LocalTime& t) {
  // Three 32-bit ints take at most 11 characters each, so with two dashes and the terminator 36
  // bytes are enough for any values.
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buffer;
}

// hh:mm:ss, 24-hour clock
std::string time_text(const LocalTime& t) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buffer;
}

// `now` is read once per entry, so its DATE and TIME lines tell one moment.
std::string field_value(const Session& s, int k, const LocalTime& now) {
  const Entry& entry = s.catalog.entry;
  switch (k) {
    case template_field::kBlank:
      // The value is empty, but format_entry still ends the line, so this field gives an empty
      // line.
      return {};
    case template_field::kNumber:
      return text::to_upper(entry.field(field::kNumber));
    case template_field::kTitle:
      return entry.field(field::kTitle);
    case template_field::kAuthor:
      return entry.field(field::kAuthor);
    case template_field::kNarrator:
      return entry.field(field::kNarrator);
    case template_field::kHeading:
      return s.catalog.current_heading;
    case template_field::kCategory:
      return s.catalog.current_category;
    case template_field::kCassette:
      return entry.field(field::kCassette);
    case template_field::kStatus:
      return s.catalog.status_text;
    case template_field::kPrequel:
      return text::to_upper(entry.field(field::kPrequel));
    case template_field::kSequel:
      return text::to_upper(entry.field(field::kSequel));
    case template_field::kSource:
      return s.files.source;
    case template_field::kMark:
      return std::to_string(s.catalog.entry_number);
    case template_field::kDate:
      return date_text(now);
    case template_field::kTime:
      return time_text(now);
    case template_field::kType:
      return s.catalog.issue_header[1];
  }
  // A number without a case above gives an empty value, not an error.
  return {};
}

}  // namespace

// The tag counts as the first word, so two is the minimum; whether the second names a field is not
// checked here.
bool template_has_fields(std::string_view template_line) { return text::word_count(template_line) >= 2; }

std::string format_entry(const Session& session, std::string_view template_line, Labels labels) {
  const auto words = text::split_words(template_line);
  const LocalTime now = session.clock.now();
  std::string out;
  // Starting at 1 passes over the tag, and a template without words gives an empty string.
  for (std::size_t i = 1; i < words.size(); ++i) {
    const int k = field_named(words[i]);
    if (k == 0) continue;
    if (labels == Labels::With && labelled(k)) {
      out += text::to_upper(words[i]);
      out += ": ";
    }
    out += field_value(session, k, now);
    out += kLineEnd;
  }
  return out;
}

}  // namespace qvl
