#include "formats/source_format.h"

#include <array>

namespace qvl {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    if (lower(text[i]) != lower_prefix[i]) return false;
  }
  return true;
}

// The text after a byte order mark and any blank space.
std::string_view without_lead(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

// Whether `text` begins with one of the tags that open a page: the tag's name and then the end
// of the name (blank space, ">" or "/").
bool opens_page(std::string_view text) {
  constexpr std::array<std::string_view, 4> kOpenings{"<!doctype html", "<html", "<head", "<body"};
  for (const std::string_view opening : kOpenings) {
    if (!starts_with_ignoring_case(text, opening)) continue;
    if (text.size() == opening.size()) return true;
    const char next = text[opening.size()];
    if (is_blank(next) || next == '>' || next == '/') return true;
  }
  return false;
}

}  // namespace

SourceFormat format_of(std::string_view head) {
  head = without_lead(head.substr(0, kFormatSniffBytes));
  if (head.starts_with("%PDF-")) return SourceFormat::Pdf;
  // Comments and an XML declaration may stand before the page's first tag.
  for (;;) {
    std::string_view closing;
    if (head.starts_with("<!--")) {
      closing = "-->";
    } else if (head.starts_with("<?")) {
      closing = "?>";
    } else {
      break;
    }
    const std::size_t end = head.find(closing);
    if (end == std::string_view::npos) return SourceFormat::Text;
    head = without_lead(head.substr(end + closing.size()));
  }
  return opens_page(head) ? SourceFormat::WebPage : SourceFormat::Text;
}

}  // namespace qvl
