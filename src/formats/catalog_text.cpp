/*
 * Turns loose UTF-8 into the lines and paragraphs of the text form. Each character is sorted as
 * plain, space or dropped, and both the line builder and the control filter act on that verdict.
 * The builder gathers one line over repeated calls, folding each run of spaces into one blank,
 * until the line is taken. Wrapping and paragraph writing work on finished lines and do not sort
 * characters again.
 */
#include "formats/catalog_text.h"

#include <algorithm>

namespace qvl {
namespace {

enum class CharKind { Plain, Space, Dropped };

// What a character of running text is. `length` is the bytes it takes (1 for an invalid byte).
CharKind kind_of(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  length = 1;
  if (lead < 0x80) {
    if (lead == ' ' || lead == '\t' || lead == '\n' || lead == '\f' || lead == '\r') return CharKind::Space;
    return lead < 0x20 || lead == 0x7F ? CharKind::Dropped : CharKind::Plain;
  }
  // A continuation byte with no lead before it is kept as one plain byte, so bad input is passed
  // on, not lost.
  if (lead < 0xC0) return CharKind::Plain;
  length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A sequence cut off by the end of the text takes only the bytes left, so callers never step
  // past the end.
  if (at + length > text.size()) {
    length = text.size() - at;
    return CharKind::Plain;
  }
  if (lead == 0xC2) {
    const unsigned char second = byte(1);
    if (second == 0xA0) return CharKind::Space;                     // no-break space
    if (second == 0xAD || second < 0xA0) return CharKind::Dropped;  // soft hyphen, C1 controls
    return CharKind::Plain;
  }
  if (length != 3) return CharKind::Plain;
  // E2 80 89 gives 0x2000 | 0 | 9 = 0x2009, a thin space, which falls in the first range below.
  const char32_t code =
      (char32_t{lead} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 | (char32_t{byte(2)} & 0x3F);
  if ((code >= 0x2000 && code <= 0x200A) || code == 0x1680 || code == 0x2028 || code == 0x2029 ||
      code == 0x202F || code == 0x205F || code == 0x3000) {
    return CharKind::Space;
  }
  if (code == 0x200B || code == 0x2060 || code == 0xFEFF) return CharKind::Dropped;
  return CharKind::Plain;
}

bool continues_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void LineBuilder::add(std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    // Plain ASCII goes through in runs: most of a page is.
    std::size_t run = at;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) > ' ' &&
           static_cast<unsigned char>(utf8[run]) < 0x7F) {
      ++run;
    }
    if (run > at) {
      if (space_pending_) line_ += ' ';
      space_pending_ = false;
      line_.append(utf8.substr(at, run - at));
      at = run;
      continue;
    }
    std::size_t length = 1;
    switch (kind_of(utf8, at, length)) {
      case CharKind::Space:
        // A space is only noted here and written before the next plain character, so a line
        // neither begins nor ends with one, even when the run spans two calls.
        space_pending_ = !line_.empty();
        break;
      case CharKind::Dropped:
        break;
      case CharKind::Plain:
        if (space_pending_) line_ += ' ';
        space_pending_ = false;
        line_.append(utf8.substr(at, length));
        break;
    }
    at += length;
  }
}

std::string LineBuilder::take() {
  // A space still pending would otherwise open the next line.
  space_pending_ = false;
  std::string line;
  line.swap(line_);
  return line;
}

// Unlike the line builder, keeps every blank and tab one for one, so spacing within the line
// survives.
std::string without_controls(std::string_view utf8) {
  std::string kept;
  kept.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 1;
    const CharKind kind = kind_of(utf8, at, length);
    const bool tab_or_space = utf8[at] == ' ' || utf8[at] == '\t';
    if (kind == CharKind::Plain || tab_or_space) {
      kept.append(utf8.substr(at, length));
    } else if (kind == CharKind::Space) {
      kept += ' ';
    }
    at += length;
  }
  return kept;
}

// Width counts characters, not bytes. At width 10, "The Lantern Keeper" gives three lines, as 3 +
// 1 + 7 = 11 is too long. A word longer than the width stands uncut on its own line.
std::vector<std::string> wrap_line(std::string_view line, std::size_t width) {
  std::vector<std::string> lines;
  std::string current;
  std::size_t current_chars = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view word = line.substr(at, end - at);
    std::size_t chars = 0;
    for (const char byte : word) chars += continues_character(byte) ? 0 : 1;
    if (!current.empty() && current_chars + 1 + chars > width) {
      lines.push_back(std::move(current));
      current.clear();
      current_chars = 0;
    }
    if (!current.empty()) {
      current += ' ';
      ++current_chars;
    }
    current.append(word);
    current_chars += chars;
    at = end;
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

void CatalogTextWriter::add(const TextParagraph& paragraph) {
  bool any = false;
  for (const std::string& line : paragraph.lines) {
    // An empty line inside would look like the blank line that ends a paragraph.
    if (line.empty()) continue;
    text_ += line;
    text_ += '\n';
    any = true;
  }
  if (any) text_ += '\n';
}

}  // namespace qvl
