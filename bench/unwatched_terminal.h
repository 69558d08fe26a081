// The seams a benchmark's driver runs behind: a terminal nobody looks at (no key is ever
// waiting, and a move never waits for one) and no child processes.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seams/processes.h"
#include "seams/terminal.h"

namespace qvl::bench {

class UnwatchedTerminal final : public Terminal {
 public:
  bool present(const Frame&) override { return true; }
  void bell() override {}
  Key wait_key() override { std::abort(); }
  std::optional<Key> poll_key() override { return std::nullopt; }
  void begin_full_screen() override {}
  void suspend() override {}
  void resume() override {}
  void end(const ScreenModel&) override {}
  void hang_up(std::string_view) override {}
};

class NoProcesses final : public Processes {
 public:
  int run(const std::vector<std::string>&) override { return -1; }
};

}  // namespace qvl::bench
