// The bundled help file (examples/qvl.hlp, installed as the default qvl.hlp) can be read to its
// end: its last page is held on screen for a key like every other, never spoken and replaced
// by the entry screen at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::TempDir;
using qvl::testing::write_file;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(BundledHelp, EveryPageIncludingTheLastWaitsForAKey) {
  TempDir dir;
  fs::copy_file(QVL_SOURCE_DIR "/examples/qvl.cfg", dir.file("qvl.cfg"));
  fs::copy_file(QVL_SOURCE_DIR "/examples/qvl.hlp", dir.file("qvl.hlp"));
  fs::copy_file(QVL_SOURCE_DIR "/examples/tbt-comma.txt", dir.file("tbt-comma.txt"));
  const auto help = lines_of(read_file(dir.file("qvl.hlp")));
  const std::size_t pages = (help.size() + 24) / 25;
  ASSERT_GT(pages, 1u);

  // F1, then a key at each page but the last: the last page must still be on screen.
  const auto result = run_session({.dir = dir.path(),
                                   .args = {"tbt-comma.txt", "out.txt"},
                                   .keys = "<F1>" + std::string(pages - 1, ' ')});
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.keys_left, 0u);
  const std::size_t first = (pages - 1) * 25;
  EXPECT_EQ(result.row(1), help[first]) << result.dump();
  EXPECT_EQ(result.row(25), help.back()) << result.dump();
}

}  // namespace
