// The set-up the session tests share: a scratch working directory holding a catalogue and its
// qvl.cfg, the options of that qvl.cfg set from digits, and qvl run there on the catalogue with
// "out.txt" as the append file and a key script. A test changes the SessionSetup it gets for
// anything else (frames recorded, a failing file system, the environment).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace qvl::testing {

class SessionFixture : public ::testing::Test {
 protected:
  // The catalogue, copied from a fixture file (named as it is there) or written from `text`.
  void copy_catalogue(const std::filesystem::path& from);
  void write_catalogue(std::string_view text, std::string name = "cat.txt");
  // qvl.cfg, copied or written.
  void copy_config(const std::filesystem::path& from);
  void write_config(std::string_view text);
  // Puts `digits` (option 1 first) in place of the option digits of the qvl.cfg there.
  void set_options(std::string_view digits);

  // A run of qvl on the catalogue with `keys`, the append file out.txt.
  SessionSetup setup(std::string keys) const;
  SessionResult run(std::string keys) const { return run_session(setup(std::move(keys))); }

  std::string file(std::string_view name) const { return dir_.file(name); }
  std::string read(std::string_view name) const { return read_file(dir_.file(name)); }

  TempDir dir_;
  std::string catalogue_ = "cat.txt";
};

}  // namespace qvl::testing
