#include "seams/filesystem.h"

namespace qvl {

std::optional<std::string> read_whole_file(FileSystem& fs, const std::string& path, std::error_code& error) {
  auto file = fs.open_read(path, error);
  if (!file) return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    const std::size_t got = file->read(buffer, sizeof buffer, error);
    if (error) return std::nullopt;
    if (got == 0) break;
    content.append(buffer, got);
  }
  return content;
}

}  // namespace qvl
