// Start-up: the usage text, the refusals, and the search for qvl.cfg.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "harness/headless.h"
#include "harness/temp_dir.h"
#include "platform/posix_filesystem.h"
#include "shell/config_search.h"

namespace fs = std::filesystem;
using qvl::testing::run_session;
using qvl::testing::SessionSetup;
using qvl::testing::TempDir;
using qvl::testing::write_file;

namespace {

const std::vector<std::string> kUsage = {"You must use the following format or the program will not work!",
                                         "qvl [in-filename] [out.filename]",
                                         "Example:", "qvl textfile.txt outfile.txt"};

constexpr std::string_view kCatalog =
    "Talking Book Topics, May-June 2026\r\n\r\nVolume 1\r\nIssue line two\r\nIssue line three\r\n\r\n"
    "A Title RC 101\r\nby Some Author\r\nread by A Narrator\r\nLine after.\r\nAnnotation.\r\n\r\n";

std::vector<std::string> with_first(std::string first, const std::vector<std::string>& rest) {
  std::vector<std::string> all{std::move(first)};
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

TEST(StartUp, NoArgumentsShowsTheUsageAndNothingElse) {
  TempDir dir;
  const auto result = run_session({.dir = dir.path()});
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.spoken(), kUsage);
  // Each usage line is followed by two line ends: rows 1, 3, 5, 7.
  EXPECT_EQ(result.row(1), kUsage[0]);
  EXPECT_EQ(result.row(3), kUsage[1]);
  EXPECT_EQ(result.row(5), kUsage[2]);
  EXPECT_EQ(result.row(7), kUsage[3]);
}

TEST(StartUp, MissingConfigurationIsNamedBeforeTheUsageOnTheSameRow) {
  TempDir dir;
  const auto result = run_session({.dir = dir.path(), .args = {"cat.txt", "out.txt"}});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.spoken(), with_first("could not find the configuration file", kUsage));
  const std::string first = "could not find the configuration file" + kUsage[0];
  EXPECT_EQ(result.row(1) + result.row(2), first);
}

TEST(StartUp, OneArgumentClearsTheScreenAndRefuses) {
  TempDir dir;
  write_file(dir.file("qvl.cfg"), "[config] 1\r\n");
  const auto result = run_session({.dir = dir.path(), .args = {"cat.txt"}});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.spoken(), with_first("ARGUMENT Error", kUsage));
  EXPECT_EQ((result.row(1) + result.row(2)).substr(0, 14 + kUsage[0].size()), "ARGUMENT Error" + kUsage[0]);
}

// (A directory is no missing catalogue: it opens the shelf, tests/session/shelf_test.cpp.)
TEST(StartUp, MissingCatalogueIsNamedAsTyped) {
  for (const std::string source : {"nothere.txt", "\"quoted.txt\""}) {
    TempDir dir;
    write_file(dir.file("qvl.cfg"), "[config] 1\r\n");
    const auto result = run_session({.dir = dir.path(), .args = {source, "out.txt"}});
    EXPECT_EQ(result.exit_status, 1) << source;
    EXPECT_EQ(result.spoken(), std::vector<std::string>{source + " not found"}) << source;
    EXPECT_EQ(result.row(1), source + " not found");
  }
}

// A catalogue that is no regular file is refused with what it is, at once: a FIFO nobody writes
// must not keep start-up waiting, nor a device feed it without end.
TEST(StartUp, ACatalogueThatIsNoRegularFileIsRefusedWithWhatItIs) {
  struct Case {
    std::string source;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"speech.fifo", "speech.fifo is not a regular file"},
      {"/dev/zero", "/dev/zero is not a regular file"},
      {"/dev/urandom", "/dev/urandom is not a regular file"},
      {"zero-link.txt", "zero-link.txt is not a regular file"},
      {"loop.txt", "loop.txt can't be read: Too many levels of symbolic links"},
      {"dangling.txt", "dangling.txt not found"},  // the file it names is missing
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("qvl.cfg"), "[config] 1\r\n");
    ASSERT_EQ(::mkfifo(dir.file("speech.fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.file("zero-link.txt"));
    fs::create_symlink("loop-b.txt", dir.file("loop.txt"));
    fs::create_symlink("loop.txt", dir.file("loop-b.txt"));
    fs::create_symlink("gone.txt", dir.file("dangling.txt"));
    auto run = std::async(std::launch::async, [&] {
      return run_session({.dir = dir.path(), .args = {c.source, "out.txt"}});
    });
    if (run.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << c.source << ": start-up waits on it";
      const int writer = ::open(dir.file("speech.fifo").c_str(), O_WRONLY | O_NONBLOCK);  // sets it free
      run.wait();
      if (writer >= 0) ::close(writer);
      continue;
    }
    const auto result = run.get();
    EXPECT_EQ(result.exit_status, 1) << c.source;
    EXPECT_EQ(result.spoken(), std::vector<std::string>{c.said}) << c.source;
    EXPECT_EQ(result.row(1), c.said);
  }
}

TEST(StartUp, AnUnrecognisedCatalogueIsRefusedWithThreeLines) {
  TempDir dir;
  write_file(dir.file("qvl.cfg"), "[config] 1\r\n");
  write_file(dir.file("cat.txt"), "talking book topics, 1997\r\n\r\nText RC 1\r\nby X\r\n\r\n");
  const auto result = run_session({.dir = dir.path(), .args = {"cat.txt", "out.txt"}});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.spoken(), (std::vector<std::string>{
                                 "Sorry:  I can't figure out what type of file this is!",
                                 "I can normally parse braille book review, talking book topics and cassette",
                                 "catalog files."}));
}

// A file that ends before its layout and issue header are read holds no entry: it is refused as
// a file of no known layout, before any screen, rather than opened on the end-of-file prompt.
TEST(StartUp, AFileThatEndsBeforeItsHeaderIsRefused) {
  const std::vector<std::string> refusal = {
      "Sorry:  I can't figure out what type of file this is!",
      "I can normally parse braille book review, talking book topics and cassette", "catalog files."};
  for (const std::string& content : {std::string(), std::string("Talking Book Topics, May-June 2026"),
                                     std::string("Talking Book Topics, May-June 2026\r\n\r\nVolume 1\r\n"),
                                     std::string("\x7f"
                                                 "ELF\x02\x01\x1a\x00\x00\r\nmore bytes\r\n",
                                                 20)}) {
    TempDir dir;
    write_file(dir.file("qvl.cfg"), "[config] 1\r\n");
    write_file(dir.file("cat.txt"), content);
    const auto result = run_session({.dir = dir.path(), .args = {"cat.txt", "out.txt"}});
    EXPECT_TRUE(result.ended) << content.size();
    EXPECT_EQ(result.exit_status, 1) << content.size();
    EXPECT_EQ(result.printed, refusal) << content.size();
  }
  // A whole header and no entry after it is a catalogue all the same: it opens on its end.
  TempDir dir;
  write_file(dir.file("qvl.cfg"), "[config] 1\r\n");
  write_file(dir.file("cat.txt"),
             "Talking Book Topics, May-June 2026\r\n\r\nVolume 1\r\nTwo\r\nThree\r\n\r\n");
  const auto header_only = run_session({.dir = dir.path(), .args = {"cat.txt", "out.txt"}});
  EXPECT_FALSE(header_only.ended);
  EXPECT_EQ(header_only.row(24), "END OF FILE: c=continue  r=restart  e=end");
}

// What a refusal leaves on the terminal is read back by a screen reader: each spoken text is a
// line of its own there, although the screen drew the usage text on the refusal's row.
TEST(StartUp, EachTextOfARefusalIsALineOfItsOwnAfterTheEnd) {
  const std::vector<std::string> usage_lines = {kUsage[0], "", kUsage[1], "", kUsage[2], "", kUsage[3]};
  struct Case {
    std::string config;  // qvl.cfg's content, or none
    std::vector<std::string> args;
    std::vector<std::string> printed;
  };
  const std::vector<Case> cases = {
      {"", {"cat.txt", "out.txt"}, with_first("could not find the configuration file", usage_lines)},
      {"[config] 1\r\n", {"cat.txt"}, with_first("ARGUMENT Error", usage_lines)},
      {"[config] 1\r\n",
       {"odd.txt", "out.txt"},
       {"Sorry:  I can't figure out what type of file this is!",
        "I can normally parse braille book review, talking book topics and cassette", "catalog files."}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (!c.config.empty()) write_file(dir.file("qvl.cfg"), c.config);
    write_file(dir.file("odd.txt"), "talking book topics, 1997\r\n\r\nText RC 1\r\nby X\r\n\r\n");
    const auto result = run_session({.dir = dir.path(), .args = c.args});
    EXPECT_TRUE(result.ended) << c.printed[0];
    EXPECT_EQ(result.printed, c.printed) << result.dump();
  }
}

// A file that gives no options has every option off: the first screen says so on row 24, naming
// the file, and speaks it although option 7 (speak row 24) is off with the others.
TEST(StartUp, AConfigurationWithoutOptionsSaysSoOnTheFirstScreen) {
  struct Case {
    std::string options_line;
    std::string notice;  // after the file's path; empty: none
  };
  const std::vector<Case> cases = {
      {"", " has no [config] line: all options are off"},
      {"[config]\r\n", ": its [config] line gives no options, all are off"},
      // No space: the digits are no second word.
      {"[config]00000000010000000\r\n", ": its [config] line gives no options, all are off"},
      {"[config] yes\r\n", ": its [config] line gives no options, all are off"},
      {"[config] 00000000000000000\r\n", ""},  // all off, as chosen: nothing to say
      {"[config] 1\r\n", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("qvl.cfg"), c.options_line + "\r\n[headings]\r\nFICTION\r\n\r\n");
    write_file(dir.file("cat.txt"), kCatalog);
    const auto result = run_session({.dir = dir.path(), .args = {"cat.txt", "out.txt"}});
    EXPECT_FALSE(result.ended) << c.options_line;
    if (c.notice.empty()) {
      EXPECT_EQ(result.row(24), "") << c.options_line;
      EXPECT_TRUE(result.spoken().empty()) << c.options_line;
      continue;
    }
    const std::string expected = dir.file("qvl.cfg") + c.notice;
    EXPECT_EQ(result.row(24), expected.substr(0, 80)) << c.options_line;  // heard whole
    EXPECT_EQ(result.spoken(), std::vector<std::string>{expected}) << c.options_line;
    // Said on the first screen only.
    const auto next = run_session({.dir = dir.path(), .args = {"cat.txt", "out.txt"}, .keys = "r"});
    EXPECT_EQ(next.row(24), "") << c.options_line;
  }
}

TEST(StartUp, ARecognisedCatalogueOpensOnItsFirstEntry) {
  TempDir dir;
  write_file(dir.file("qvl.cfg"), "[config] 00000000010000000\r\n");
  write_file(dir.file("cat.txt"), kCatalog);
  const auto result = run_session({.dir = dir.path(), .args = {"cat.txt", "out.txt"}});
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(result.row(1), "RC 101");
  EXPECT_EQ(result.row(2), "A Title");
}

// The configuration search, over real directories.
class ConfigSearch : public ::testing::Test {
 protected:
  fs::path make_dir(const std::string& name, bool with_config) {
    const fs::path path = fs::path(root_.path()) / name;
    fs::create_directories(path);
    if (with_config) write_file(path / "qvl.cfg", "");
    return path;
  }
  std::optional<qvl::ConfigLocation> find(const fs::path& cwd, std::optional<std::string> path_variable) {
    qvl::PosixFileSystem file_system(cwd.string());
    return qvl::find_config(file_system, path_variable);
  }
  TempDir root_;
};

TEST_F(ConfigSearch, WorkingDirectoryComesBeforePath) {
  const auto cwd = make_dir("cwd", true);
  const auto on_path = make_dir("bin", true);
  const auto found = find(cwd, on_path.string());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->directory, cwd.string() + "/");
  EXPECT_EQ(found->file_name, "qvl.cfg");
}

TEST_F(ConfigSearch, PathElementsAreTriedInOrder) {
  const auto cwd = make_dir("cwd", false);
  const auto empty = make_dir("empty", false);
  const auto second = make_dir("second", true);
  const std::string missing = (fs::path(root_.path()) / "missing").string();
  struct Case {
    std::string path;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {empty.string() + "///:" + second.string() + "//", second.string() + "/"},  // trailing slashes
      {missing + ":" + second.string(), second.string() + "/"},  // a missing directory is skipped
      {empty.string() + "::" + second.string(), std::nullopt},   // an empty element ends the search
      {std::string(":") + second.string(), std::nullopt},        // a leading empty element too
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = find(cwd, c.path);
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.path;
    if (found) {
      EXPECT_EQ(found->directory, *c.expected) << c.path;
    }
  }
  EXPECT_FALSE(find(cwd, std::nullopt)) << "PATH unset: only the working directory";
}

TEST_F(ConfigSearch, OnlyARegularFileCountsAndItsSpellingIsKept) {
  const auto cwd = make_dir("cwd", false);
  fs::create_directory(cwd / "qvl.cfg");
  EXPECT_FALSE(find(cwd, std::nullopt)) << "a directory named qvl.cfg";
  const auto other = make_dir("other", false);
  write_file(other / "QVL.Cfg", "");
  const auto found = find(cwd, other.string());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->file_name, "QVL.Cfg");
  write_file(other / "qvl.cfg", "");
  EXPECT_EQ(find(cwd, other.string())->file_name, "qvl.cfg") << "the exact name comes first";
}

}  // namespace
