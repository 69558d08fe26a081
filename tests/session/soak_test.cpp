// A key storm: random keys from every screen's key map (typed lines included) fed to qvl on each
// bundled sample catalogue, in a scratch directory, restarting qvl whenever it ends. qvl must
// never crash or throw, the cursor must stay on the 80x25 screen in every frame, and every
// file it wrote must still load: qvl.cfg keeps its sections, qvl.mrk one line per catalogue,
// output files whole lines, and no temporary file is left.
//
// The seed and the key budget can be changed with QVL_SOAK_SEED and QVL_SOAK_KEYS; a failure
// names the seed and the key script of the run that failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "harness/headless.h"
#include "harness/temp_dir.h"
#include "platform/posix_filesystem.h"
#include "store/bookmark_file.h"
#include "store/config.h"
#include "store/config_file.h"
#include "store/text_lines.h"

namespace {

namespace fs = std::filesystem;
using qvl::testing::file_exists;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::SessionSetup;
using qvl::testing::TempDir;
using qvl::testing::temporary_files;

const fs::path kExamples = fs::path(QVL_SOURCE_DIR) / "examples";
// Keys per catalogue, and the most keys one run of qvl is given before it is started afresh (so
// the recorded frames of a run stay small).
constexpr long kDefaultKeys = 20000;
constexpr int kKeysPerRun = 400;

long setting(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 10) : fallback;
}

// Random keys in the harness's key script notation, weighted towards what moves qvl around.
class KeyStorm {
 public:
  explicit KeyStorm(unsigned seed) : random_(seed) {}

  // One key, or a typed line of several.
  std::string next() {
    const int pick = below(100);
    if (pick < 22) return one_of({"<Enter>", "<Space>", "<PgUp>", "<Up>", "<Down>", "<PgDn>"});
    if (pick < 40) return function_key();
    if (pick < 62) return one_of(kCommandKeys);
    if (pick < 72) return typed_line();
    if (pick < 76) return one_of({"<Esc>", "<~Esc>", "<BS>"});
    if (pick < 80) return "<~chr:" + std::to_string(32 + below(95)) + ">";
    if (pick < 86) return "<chr:" + std::to_string(below(256)) + ">";
    if (pick < 89) return "<scan:" + std::to_string(below(256)) + ">";
    if (pick < 92) return errand();
    return std::string(1, printable());
  }

 private:
  static inline const std::vector<std::string> kCommandKeys{"j", "c", "r", "b", "p", "s", "S", "a", "w", "i",
                                                            "l", "/", "e", "m", "u", "x", "1", "2", "3", "4",
                                                            "H", "P", "=", "h", "t", "n", "q", "y", "0", "9"};

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string one_of(const std::vector<std::string>& keys) {
    return keys[static_cast<std::size_t>(below(static_cast<int>(keys.size())))];
  }
  std::string function_key() {
    switch (below(6)) {
      case 0:
      case 1:
        return "<F" + std::to_string(1 + below(12)) + ">";
      case 2:
        return "<S-F" + std::to_string(9 + below(4)) + ">";
      case 3:
        return "<C-F" + std::to_string(9 + below(4)) + ">";
      case 4:
        return "<A-F" + std::to_string(1 + below(4)) + ">";
      default:
        return one_of({"<A-e>", "<C-a>", "<C-n>"});
    }
  }
  // Printable text, never "<" (the script's own) nor "[" (a list item that begins with a
  // section tag is not something the file format carries).
  char printable() {
    for (;;) {
      const char c = static_cast<char>(32 + below(95));
      if (c != '<' && c != '[') return c;
    }
  }
  // A few keys in a row that do something whole: a jump inside the catalogue, a run of pages to
  // its end, a search for a word of the catalogues.
  std::string errand() {
    switch (below(3)) {
      case 0:
        return "j" + std::to_string(1 + below(40)) + "<Enter>";
      case 1: {
        std::string pages;
        for (int n = 10 + below(30); n > 0; --n) pages += "<Enter>";
        return pages;
      }
      default:
        return "<F3>" + std::string(below(2) ? "<Down>" : "") + "<Enter>" +
               one_of({"the", "Whitcombe", "rc 4", "Mystery", "zzz"}) + "<Enter><Esc><F4>";
    }
  }
  std::string typed_line() {
    std::string line;
    const bool number = below(2) == 0;
    const int length = below(number ? 12 : 30);
    for (int i = 0; i < length; ++i) {
      line += number ? static_cast<char>('0' + below(10)) : printable();
      if (below(12) == 0) line += "<BS>";
    }
    return line + (below(10) == 0 ? "<Esc>" : "<Enter>");
  }

  std::mt19937 random_;
};

// The script without its first `keys` keys.
std::string tail_of(const std::string& script, std::size_t keys) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < keys && at < script.size(); ++k) {
    at = script[at] == '<' ? script.find('>', at) + 1 : at + 1;
  }
  return script.substr(at);
}

// Texts heard when the storm reaches a screen or an action, to show how far it went.
const std::vector<std::string> kReached{"[config]",
                                        "SEARCH MENU",
                                        "Searching",
                                        "Auto Searching",
                                        "appended",
                                        "Exported",
                                        "saving Configuration...",
                                        "Saving book Marks:",
                                        "END OF FILE: c=continue  r=restart  e=end",
                                        "Process complete: End of file c=continue  e=end  r=restart"};

std::vector<int> tag_line_counts(const std::string& content) {
  std::vector<int> counts(8, 0);
  for (const std::string_view line : qvl::split_text_lines(content)) {
    for (int s = 1; s <= 7; ++s) counts[s] += line.starts_with(qvl::kSectionNames[s]) ? 1 : 0;
  }
  return counts;
}

class Soak : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    for (const char* name : {"qvl.cfg", "qvl.hlp"}) fs::copy_file(kExamples / name, dir_.file(name));
    fs::copy_file(kExamples / GetParam(), dir_.file(GetParam()));
    original_tags_ = tag_line_counts(read_file(dir_.file("qvl.cfg")));
  }

  // What each run left behind must still load.
  void check_files() {
    EXPECT_EQ(temporary_files(dir_.path()), std::vector<std::string>{});
    std::string error;
    qvl::PosixFileSystem file_system(dir_.path());
    const qvl::Config config = qvl::load_config(file_system, dir_.file("qvl.cfg"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(config.auto_search_hits.size(), config.auto_search.size());
    EXPECT_EQ(tag_line_counts(read_file(dir_.file("qvl.cfg"))), original_tags_)
        << "every section's tag line is still there";
    if (file_exists(dir_.file("qvl.mrk"))) {
      const std::string marks = read_file(dir_.file("qvl.mrk"));
      EXPECT_TRUE(marks.ends_with("\r\n"));
      int own_lines = 0;
      for (const std::string_view line : qvl::split_text_lines(marks)) {
        own_lines += qvl::is_bookmark_line_of(line, GetParam()) ? 1 : 0;
      }
      EXPECT_EQ(own_lines, 1) << marks;
      const qvl::Bookmarks loaded = qvl::parse_bookmarks(marks, GetParam());
      for (int k = 1; k <= 4; ++k) EXPECT_GE(loaded.value[k], 0) << marks;
    }
    for (const char* output : {"out.txt", "export.txt"}) {
      if (file_exists(dir_.file(output))) {
        const std::string written = read_file(dir_.file(output));
        EXPECT_TRUE(written.empty() || written.ends_with("\r\n")) << output << " holds whole lines";
      }
    }
  }

  TempDir dir_;
  std::vector<int> original_tags_;
};

TEST_P(Soak, RandomKeysNeverBreakQvlOrItsFiles) {
  const unsigned seed = static_cast<unsigned>(setting("QVL_SOAK_SEED", 20261222));
  const long budget = setting("QVL_SOAK_KEYS", kDefaultKeys);
  SCOPED_TRACE("QVL_SOAK_SEED=" + std::to_string(seed) + " QVL_SOAK_KEYS=" + std::to_string(budget));
  // Each catalogue gets keys of its own from the one seed.
  KeyStorm storm(seed + static_cast<unsigned>(std::hash<std::string>{}(GetParam()) & 0xffff));

  long keys_fed = 0;
  int runs = 0;
  int ended = 0;
  std::map<std::string, int> reached;
  while (keys_fed < budget && !HasFailure()) {
    std::string script;
    for (int i = 0; i < kKeysPerRun && keys_fed < budget; ++i, ++keys_fed) script += storm.next();
    SCOPED_TRACE("run " + std::to_string(runs + 1) + " keys: " + script);

    // Each run gets the rest of the script: qvl is started again wherever it ended.
    std::string rest = script;
    while (!rest.empty() && !HasFailure()) {
      SessionSetup setup;
      setup.dir = dir_.path();
      setup.args = {GetParam(), "out.txt", "export.txt"};
      setup.env = {{"PATH", "/usr/bin:/bin"}, {"SHELL", "/bin/sh"}};
      setup.keys = rest;
      setup.record_frames = true;
      SessionResult r;
      EXPECT_NO_THROW(r = run_session(setup));
      ++runs;
      for (const std::string& text : r.spoken()) {
        if (std::find(kReached.begin(), kReached.end(), text) != kReached.end()) ++reached[text];
      }
      for (const qvl::ScreenModel& frame : r.frames) {
        ASSERT_TRUE(frame.row() >= 1 && frame.row() <= qvl::kScreenRows && frame.col() >= 1 &&
                    frame.col() <= qvl::kScreenCols)
            << "cursor at " << frame.row() << "," << frame.col();
      }
      check_files();
      if (!r.ended) break;  // waiting for a key: this script is used up
      ++ended;
      EXPECT_EQ(r.exit_status, 0) << "qvl ended other than by the user's choice\n" << r.dump();
      // Whatever qvl did not read before it ended is given to the next run.
      const std::vector<qvl::testing::ScriptKey> all = qvl::testing::parse_keys(rest);
      if (r.keys_left == 0 || r.keys_left >= all.size()) break;
      rest = tail_of(rest, all.size() - r.keys_left);
    }
  }
  std::printf("[ soak ] %s: %ld keys, %d runs of qvl (%d ended by a key)\n", GetParam().c_str(), keys_fed,
              runs, ended);
  for (const std::string& text : kReached) {
    std::printf("[ soak ]   heard %5d times: %s\n", reached[text], text.c_str());
    if (budget >= kDefaultKeys) {
      EXPECT_GT(reached[text], 0) << "the storm never got to: " << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SampleCatalogues, Soak,
                         ::testing::Values("tbt-comma.txt", "tbt-plain.txt", "cassette.txt", "bbr.txt"),
                         [](const ::testing::TestParamInfo<std::string>& catalogue) {
                           std::string name = catalogue.param.substr(0, catalogue.param.find('.'));
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
