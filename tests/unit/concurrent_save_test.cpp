// Several processes saving in one configuration directory at once, each through the real file
// system and the real rewrite of its own section or line, as two copies of qvl do: one saving
// the options, one an append template, two the bookmarks of their catalogues, while another
// reads both files over and over. Every read and the files at the end must be whole.
//
// QVL_CONCURRENT_SAVES sets the saves per writer (default 150), for a longer run by hand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "platform/posix_filesystem.h"
#include "store/atomic_file.h"
#include "store/bookmark_file.h"
#include "store/config_file.h"
#include "store/text_lines.h"

namespace qvl {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::temporary_files;
using testing::write_file;

constexpr int kOtherCatalogues = 5000;

int saves_per_writer() {
  const char* text = std::getenv("QVL_CONCURRENT_SAVES");
  const int saves = text ? std::atoi(text) : 0;
  return saves > 0 ? saves : 150;
}

std::string other_line(int i) { return "cat" + std::to_string(i) + ".txt  1 2 3 " + std::to_string(i); }

Bookmarks marks_for(int i) {
  Bookmarks marks;
  marks.value = {0, i, i + 1, 0, 7};
  return marks;
}

// The options after save i: option 1 and option 12 change with every save.
Config options_for(const Config& base, int i) {
  Config config = base;
  config.options[1] = i % 2;
  config.options[12] = (i / 2) % 2;
  return config;
}

Config template_for(const Config& base, int i) {
  Config config = base;
  config.append_template = "[append] 1 2 " + std::to_string(3 + i % 5);
  return config;
}

std::vector<std::string> lines_of(const std::string& content) {
  std::vector<std::string> lines;
  for (const std::string_view line : split_text_lines(content)) lines.emplace_back(line);
  return lines;
}

// What a whole qvl.mrk holds: every other catalogue's line in order, then the lines of x.txt
// and y.txt (in either order, as the last writer left them), one each.
bool marks_whole(const std::string& content, std::string* x_line, std::string* y_line) {
  const std::vector<std::string> lines = lines_of(content);
  if (lines.size() != kOtherCatalogues + 2) return false;
  for (int i = 0; i < kOtherCatalogues; ++i) {
    if (lines[static_cast<std::size_t>(i)] != other_line(i)) return false;
  }
  const std::string& a = lines[kOtherCatalogues];
  const std::string& b = lines[kOtherCatalogues + 1];
  const bool x_first = is_bookmark_line_of(a, "x.txt") && is_bookmark_line_of(b, "y.txt");
  const bool y_first = is_bookmark_line_of(a, "y.txt") && is_bookmark_line_of(b, "x.txt");
  if (!x_first && !y_first) return false;
  if (x_line) *x_line = x_first ? a : b;
  if (y_line) *y_line = x_first ? b : a;
  return true;
}

// A whole qvl.cfg: the original with only the options line and the append template changed.
bool config_whole(const std::string& content, const std::string& original) {
  const std::vector<std::string> got = lines_of(content);
  const std::vector<std::string> want = lines_of(original);
  if (got.size() != want.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (want[i].starts_with("[config]") || want[i].starts_with("[append]")) {
      if (got[i].substr(0, 8) != want[i].substr(0, 8)) return false;
    } else if (got[i] != want[i]) {
      return false;
    }
  }
  return true;
}

// Runs `work` in a child process; its exit status says how many of its steps went wrong.
pid_t start(const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) _exit(std::min(work(), 100));
  return pid;
}

TEST(ConcurrentSaves, KeepEverySectionAndEveryOtherCataloguesLine) {
  TempDir dir;
  const std::string original =
      read_file((std::filesystem::path(QVL_SOURCE_DIR) / "examples" / "qvl.cfg").string());
  write_file(dir.file("qvl.cfg"), original);
  std::string marks;
  for (int i = 0; i < kOtherCatalogues; ++i) marks += other_line(i) + "\r\n";
  marks += "x.txt  0 0 0 0\r\ny.txt  0 0 0 0\r\n";
  write_file(dir.file("qvl.mrk"), marks);
  const Config base = parse_config(original);
  const int saves = saves_per_writer();

  const auto saver = [&](const std::string& name, WhenMissing missing,
                         const std::function<std::string(std::string_view, int)>& rewrite) {
    return [&, name, missing, rewrite] {
      PosixFileSystem fs(dir.path());
      int failed = 0;
      for (int i = 1; i <= saves; ++i) {
        if (update_file(fs, dir.path(), name, missing,
                        [&](std::string_view old) { return rewrite(old, i); })) {
          ++failed;
        }
      }
      return failed;
    };
  };
  std::vector<pid_t> writers = {
      start(saver("qvl.cfg", WhenMissing::Fail,
                  [&](std::string_view old, int i) {
                    return rewrite_config_section(old, options_for(base, i), section::kConfig);
                  })),
      start(saver("qvl.cfg", WhenMissing::Fail,
                  [&](std::string_view old, int i) {
                    return rewrite_config_section(old, template_for(base, i), section::kAppend);
                  })),
      start(saver("qvl.mrk", WhenMissing::StartEmpty,
                  [](std::string_view old, int i) { return rewrite_bookmarks(old, "x.txt", marks_for(i)); })),
      start(saver(
          "qvl.mrk", WhenMissing::StartEmpty,
          [](std::string_view old, int i) { return rewrite_bookmarks(old, "y.txt", marks_for(1000 + i)); })),
  };
  // Reads without the lock, as start-up does: a rename is atomic, so every read is whole.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t reader = start([&] {
    ::close(pipe_ends[1]);
    int broken = 0;
    char ignored;
    for (int reads = 0;; ++reads) {
      if (reads % 8 == 0) {
        // The parent closes its end once the writers are done.
        ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
        if (::read(pipe_ends[0], &ignored, 1) == 0) break;
      }
      if (!config_whole(read_file(dir.file("qvl.cfg")), original)) ++broken;
      if (!marks_whole(read_file(dir.file("qvl.mrk")), nullptr, nullptr)) ++broken;
    }
    return broken;
  });
  ::close(pipe_ends[0]);

  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a writer's saves failed: status " << status;
  }
  ::close(pipe_ends[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the reader saw a broken file " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << " times";

  // Each writer's last save is in the file, beside all the others'.
  const std::string config = read_file(dir.file("qvl.cfg"));
  EXPECT_EQ(config, rewrite_config_section(
                        rewrite_config_section(original, options_for(base, saves), section::kConfig),
                        template_for(base, saves), section::kAppend));
  std::string x_line;
  std::string y_line;
  EXPECT_TRUE(marks_whole(read_file(dir.file("qvl.mrk")), &x_line, &y_line));
  EXPECT_EQ(x_line, bookmark_line("x.txt", marks_for(saves)));
  EXPECT_EQ(y_line, bookmark_line("y.txt", marks_for(1000 + saves)));
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace qvl
