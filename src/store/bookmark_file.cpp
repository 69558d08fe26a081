#include "store/bookmark_file.h"

#include <vector>

#include "store/text_lines.h"
#include "text/number_format.h"
#include "text/words.h"

namespace qvl {

bool is_bookmark_line_of(std::string_view line, std::string_view base_name) {
  if (!line.starts_with(base_name)) return false;
  return line.size() == base_name.size() || line[base_name.size()] == ' ';
}

Bookmarks parse_bookmarks(std::string_view content, std::string_view base_name) {
  Bookmarks bookmarks;
  for (const std::string_view line : split_text_lines(content)) {
    if (!is_bookmark_line_of(line, base_name)) continue;
    // Only the rest of the line is split, so a name holding spaces or slashes does not shift
    // the numbers. The splitter keeps a leading space as a word of its own, hence the skip.
    std::string_view rest = line.substr(base_name.size());
    const std::size_t first = rest.find_first_not_of(' ');
    rest.remove_prefix(first == std::string_view::npos ? rest.size() : first);
    const std::vector<std::string_view> words = text::split_words(rest);
    for (std::size_t k = 1; k <= 4; ++k) {
      bookmarks.value[k] = k <= words.size() ? text::leading_number(words[k - 1]) : 0;
    }
    break;
  }
  return bookmarks;
}

std::string bookmark_line(std::string_view base_name, const Bookmarks& bookmarks) {
  std::string line(base_name);
  line += ' ';
  for (std::size_t k = 1; k <= 4; ++k) {
    line += ' ';
    line += std::to_string(bookmarks.value[k]);
  }
  return line;
}

std::string rewrite_bookmarks(std::string_view old_content, std::string_view base_name,
                              const Bookmarks& bookmarks) {
  std::string out;
  out.reserve(old_content.size() + base_name.size() + 32);
  for (const std::string_view line : split_text_lines(old_content)) {
    if (line.empty() || is_bookmark_line_of(line, base_name)) continue;
    out.append(line);
    out.append(kLineEnd);
  }
  out.append(bookmark_line(base_name, bookmarks));
  out.append(kLineEnd);
  return out;
}

}  // namespace qvl
