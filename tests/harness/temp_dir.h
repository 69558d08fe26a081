// A scratch directory for one test, removed with everything in it when the test ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvl::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, ending in "/".
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + std::string(name); }

 private:
  std::string path_;
};

// Whole-file helpers for fixtures and checks (binary, no line-end translation).
void write_file(const std::string& path, std::string_view content);
// The file's bytes; throws std::runtime_error when it cannot be read.
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// Names in `directory` that start as qvl's temporary files do ("qvl-tmp."), sorted.
std::vector<std::string> temporary_files(const std::string& directory);

}  // namespace qvl::testing
