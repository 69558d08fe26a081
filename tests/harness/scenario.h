// Scenario folders: a whole session written as data (the files of a working directory, a key
// script, arguments, environment and the expected screen, speech and files), loaded from a
// folder and checked against a headless session. tests/scenarios/README.md describes the format.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/headless.h"

namespace qvl::testing {

// A scenario that cannot be read as written: where (file and line) and what is wrong.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScenarioExpectation {
  struct Row {
    int line = 0;  // in the expect file, for messages
    int row = 0;
    std::string text;  // UTF-8, without trailing spaces
  };
  struct Colour {
    int line = 0;
    int first_row = 0;
    int last_row = 0;
    int first_col = 0;
    int last_col = 0;
    int fg = 0;
    int bg = 0;
  };
  struct Cursor {
    int line = 0;
    int row = 0;
    int col = 0;
  };
  struct Heard {
    int line = 0;
    std::vector<testing::Heard> items;
  };
  struct File {
    int line = 0;
    std::string name;                  // relative to the working directory
    std::optional<std::string> bytes;  // nullopt: the file must not exist
  };

  std::vector<Row> rows;
  std::vector<Colour> colours;
  std::optional<Cursor> cursor;
  std::optional<Heard> heard_all;                      // everything heard, in order
  std::optional<Heard> heard_last;                     // the last things heard, in order
  std::vector<std::pair<int, std::string>> not_heard;  // line, text never spoken
  std::optional<int> exit_status;                      // nullopt: the session waits for a key
  std::optional<std::size_t> keys_left;
  std::vector<File> files;
};

struct Scenario {
  std::filesystem::path folder;
  std::string keys;  // in the harness's key-script notation
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  ScenarioExpectation expect;
};

// The files of a scenario folder that describe the session rather than belong to its working
// directory.
bool is_scenario_control_file(const std::string& name);

// Reads and checks the folder; throws ScenarioError on anything malformed.
Scenario load_scenario(const std::filesystem::path& folder);
// Parses the text of an expect file; `source` names it in error messages.
ScenarioExpectation parse_expectation(const std::string& text, const std::string& source);

// Copies every file of the folder but the control files into `dir`.
void copy_working_files(const std::filesystem::path& folder, const std::filesystem::path& dir);

// Runs the scenario in `dir` (which holds its working files).
SessionResult run_scenario(const Scenario& scenario, const std::filesystem::path& dir);

// Each expectation the session did not meet, described with the expected and actual values;
// empty when all hold. `dir` is the working directory the session ran in.
std::vector<std::string> scenario_mismatches(const ScenarioExpectation& expect, const SessionResult& result,
                                             const std::filesystem::path& dir);

// The screen rows, the cursor and everything heard, for a failure message.
std::string describe_session(const SessionResult& result);

}  // namespace qvl::testing
