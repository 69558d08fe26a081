#include "formats/nesting_guard.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

namespace qvl {
namespace {

// A tag name folded to lower case, its first eight bytes packed with its length: names of
// catalogue pages differ within that.
using NameKey = std::uint64_t;

constexpr NameKey key_of(std::string_view name) {
  NameKey key = name.size();
  for (std::size_t i = 0; i < name.size() && i < 7; ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    key |= NameKey{static_cast<unsigned char>(c)} << (8 * (i + 1));
  }
  return key;
}

// Elements the tree builder closes by itself (p, li, td ...) or that hold nothing (br, img ...):
// they do not deepen the tree however many stand unclosed.
constexpr std::array<std::string_view, 36> kNotNesting{
    "p",    "li",    "dd",   "dt",   "option", "optgroup", "rb",    "rp",      "rt",
    "rtc",  "tr",    "td",   "th",   "tbody",  "thead",    "tfoot", "caption", "colgroup",
    "html", "head",  "body", "area", "base",   "br",       "col",   "embed",   "hr",
    "img",  "input", "link", "meta", "param",  "source",   "track", "wbr",     "keygen"};
// Elements whose content is text up to their end tag.
constexpr std::array<std::string_view, 8> kRawText{"script", "style",  "textarea", "title",
                                                   "xmp",    "iframe", "noembed",  "noframes"};
// How far down the open elements an end tag looks for the element it names.
constexpr std::size_t kEndTagReach = 16;

bool is_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':' ||
         c == '_';
}

bool equals_ignoring_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lower[i]) return false;
  }
  return true;
}

template <std::size_t N>
bool one_of(std::string_view name, const std::array<std::string_view, N>& names) {
  return std::any_of(names.begin(), names.end(),
                     [name](std::string_view listed) { return equals_ignoring_case(name, listed); });
}

// Where the end tag "</name" (any case) starts at or after `from`, or the end of the page.
std::size_t find_end_tag(std::string_view html, std::size_t from, std::string_view name) {
  for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
    if (equals_ignoring_case(html.substr(at + 2, name.size()), name)) return at;
  }
  return html.size();
}

std::size_t after(std::string_view html, std::size_t from, std::string_view text) {
  const std::size_t at = html.find(text, from);
  return at == std::string_view::npos ? html.size() : at + text.size();
}

}  // namespace

std::uint64_t estimated_nesting_work(std::string_view html) {
  std::vector<NameKey> open;
  std::uint64_t work = 0;
  std::size_t at = 0;
  while (at < html.size()) {
    const void* found = std::memchr(html.data() + at, '<', html.size() - at);
    if (found == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - html.data()) + 1;
    if (at >= html.size()) break;
    if (html.compare(at, 3, "!--") == 0) {
      at = after(html, at + 3, "-->");
      continue;
    }
    const bool end_tag = html[at] == '/';
    const std::size_t name_at = at + (end_tag ? 1 : 0);
    std::size_t name_end = name_at;
    while (name_end < html.size() && is_name_byte(html[name_end])) ++name_end;
    const std::string_view name = html.substr(name_at, name_end - name_at);
    at = name_end;
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) continue;
    if (end_tag) {
      const NameKey key = key_of(name);
      const std::size_t reach = std::min(open.size(), kEndTagReach);
      for (std::size_t k = 1; k <= reach; ++k) {
        if (open[open.size() - k] == key) {
          open.resize(open.size() - k);
          break;
        }
      }
      continue;
    }
    if (one_of(name, kRawText)) {
      at = find_end_tag(html, at, name);
      continue;
    }
    if (one_of(name, kNotNesting)) continue;
    work += open.size();
    open.push_back(key_of(name));
  }
  return work;
}

}  // namespace qvl
