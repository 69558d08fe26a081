// Runs every folder of tests/scenarios as a test case of its own, named after the folder: the
// folder's files are the working directory, its keys drive a headless session, and its expect
// file says what the screen, the speech and the written files must be (tests/scenarios/README.md).
#include "harness/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace qvl::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kScenarioDir = fs::path(QVL_SOURCE_DIR) / "tests" / "scenarios";

std::vector<std::string> scenario_names() {
  std::vector<std::string> names;
  if (!fs::is_directory(kScenarioDir)) return names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kScenarioDir)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Test names are the folder names; one that gtest cannot take keeps a mangled name and fails.
bool usable_name(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
  if (usable_name(info.param)) return info.param;
  std::string mangled = "bad_name_" + std::to_string(info.index);
  return mangled;
}

class ScenarioFolder : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioFolder, Runs) {
  const std::string& name = GetParam();
  ASSERT_TRUE(usable_name(name)) << "scenario folder \"" << name
                                 << "\": name it with lower-case letters, digits and underscores";
  Scenario scenario;
  try {
    scenario = load_scenario(kScenarioDir / name);
  } catch (const ScenarioError& error) {
    FAIL() << "malformed scenario: " << error.what();
  }
  TempDir dir;
  copy_working_files(scenario.folder, dir.path());
  const SessionResult result = run_scenario(scenario, dir.path());
  const std::vector<std::string> mismatches = scenario_mismatches(scenario.expect, result, dir.path());
  if (mismatches.empty()) return;
  std::string message =
      "scenario " + name + ": " + std::to_string(mismatches.size()) + " expectation(s) not met\n";
  for (const std::string& mismatch : mismatches) message += mismatch + "\n";
  ADD_FAILURE() << message << "\n" << describe_session(result);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioFolder, ::testing::ValuesIn(scenario_names()), test_name);

// Without this an emptied or moved folder would leave no case to fail.
TEST(ScenarioFolders, AreFound) { EXPECT_FALSE(scenario_names().empty()) << kScenarioDir; }

}  // namespace
}  // namespace qvl::testing
