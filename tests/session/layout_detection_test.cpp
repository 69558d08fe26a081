// Layout detection over real files: a catalogue of one giant line is refused at once, whatever its
// size (sparse files of 4 and 64 GiB take no disk), with the three lines of every refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::run_session;
using qvl::testing::TempDir;
using qvl::testing::write_file;

namespace {

const std::vector<std::string> kRefusal = {
    "Sorry:  I can't figure out what type of file this is!",
    "I can normally parse braille book review, talking book topics and cassette", "catalog files."};

TEST(LayoutDetection, AFileOfOneGiantLineIsRefusedAtOnce) {
  for (const std::uint64_t gib : {4, 64}) {
    TempDir dir;
    write_file(dir.file("qvl.cfg"), "[config] 1\r\n");
    write_file(dir.file("huge.txt"), "Talking Book Topics, the first line goes on");
    fs::resize_file(dir.file("huge.txt"), gib << 30);  // NUL bytes, no line end
    const auto result = run_session({.dir = dir.path(), .args = {"huge.txt", "out.txt"}, .keys = "<Esc>"});
    EXPECT_EQ(result.exit_status, 1) << gib << " GiB\n" << result.dump();
    EXPECT_EQ(result.spoken(), kRefusal) << gib << " GiB";
  }
}

}  // namespace
