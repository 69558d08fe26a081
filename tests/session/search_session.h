// Sessions on the search fixture catalogue (six entries, cp437 bytes, CR LF), with a qvl.cfg
// written per test from a few settings.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "end_of_file_texts.h"
#include "harness/faulty_filesystem.h"
#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"
#include "session/session.h"

namespace qvl::testing {

inline const std::filesystem::path kSearchFixtures = std::filesystem::path(QVL_FIXTURE_DIR) / "search";

// Options as 17 digits, option 1 first. By default only row 24 is spoken (option 7) and
// entries are shown parsed (option 10), so the spoken texts of a test are few.
inline constexpr std::string_view kInfoSpokenParsed = "00000010010000000";

struct ConfigText {
  std::string options{kInfoSpokenParsed};
  std::vector<std::string> terms;
  std::string hits;  // the words after "[auto-stat]"
  std::string append_line = "[append] BLANK NUMBER TITLE";
  std::string export_line = "[export] NUMBER";

  std::string render() const {
    std::string out = "[config] " + options + "\r\n\r\n[subtitles]\r\n\r\n[headings]\r\n";
    for (const char* heading :
         {"FICTION", "NONFICTION", "HEADING THREE", "HEADING FOUR", "HEADING FIVE", "Adventure"}) {
      out += std::string(heading) + "\r\n";
    }
    out += "\r\n[auto-search]\r\n";
    for (const std::string& term : terms) out += term + "\r\n";
    out += "\r\n" + append_line + "\r\n" + export_line + "\r\n[auto-stat] " + hits + "\r\n";
    return out;
  }
};

// Entries of search.txt, in order (the current entry's book number is row 1 of the parsed
// display).
inline const std::vector<std::string> kBookNumbers = {
    "RC 1201", "RC 3120 large print", "RC 4512", "RC 5000", "RC 6120", "RC 7001"};

// A session that is not run: for calling a key's function directly and reading the state it
// leaves. Files live in `dir`; `fs` can be told to fail.
struct BareSession {
  explicit BareSession(const std::string& dir, std::string_view keys = "")
      : terminal(parse_keys(keys)),
        fs(dir),
        console(terminal, speech),
        session(console, fs, clock, processes, env) {}

  HeadlessTerminal terminal;
  RecordingSpeech speech;
  FaultyFileSystem fs;
  FixedClock clock;
  RecordingProcesses processes;
  Environment env;
  Console console;
  Session session;
};

class SearchSession : public SessionFixture {
 protected:
  void SetUp() override {
    copy_catalogue(kSearchFixtures / "search.txt");
    write_config(ConfigText{});
  }

  using SessionFixture::write_config;
  void write_config(const ConfigText& config) { write_config(config.render()); }
  std::string config_file() const { return read("qvl.cfg"); }

  SessionSetup session_for(std::string keys) const { return setup(std::move(keys)); }
};

}  // namespace qvl::testing
