/*
 * Cuts text into views of the caller's buffer, which must outlive them.
 */
#include "store/text_lines.h"

namespace qvl {

std::vector<std::string_view> split_text_lines(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(content.substr(start));
      break;
    }
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
    // For "a\r\nb", end is 1 and start becomes 2, then 3 past the LF.
    if (content[end] == '\r' && start < content.size() && content[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace qvl
