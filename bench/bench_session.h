// The session a benchmark's driver runs in: a terminal nobody looks at (no key is ever waiting,
// and a move never waits for one), no speech, no child processes, the real files and clock.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog.h"
#include "formats/format_readers.h"
#include "platform/posix_filesystem.h"
#include "platform/posix_modules.h"
#include "platform/posix_system.h"
#include "seams/processes.h"
#include "seams/terminal.h"
#include "session/session.h"
#include "shell/catalog_source.h"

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

struct BenchSession {
  UnwatchedTerminal terminal;
  SilentSpeech speech;
  PosixFileSystem fs{process_working_directory()};
  SystemClock clock;
  NoProcesses processes;
  // The program's place only (no variables): the readers' modules are found beside it, as the
  // real program finds them, and loaded only when a web page or PDF is opened, so that a text
  // catalogue's figures carry no library of theirs, as the real program's do not.
  Environment env = environment_from_process(0, nullptr, nullptr);
  DynamicModules modules{env.program_path};
  FormatReaders readers{modules};
  Console console{terminal, speech};
  Session session{console, fs, clock, processes, env};

  // Opens the catalogue for reading as start-up does (a web page or a PDF through its text form);
  // says why on standard error when it cannot.
  bool open_catalogue(const std::string& path) {
    CatalogSource source = open_catalog_source(fs, path, readers);
    if (!source.file) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), source.problem.c_str());
      return false;
    }
    session.catalog.reader = std::make_unique<LineReader>(std::move(source.file));
    return true;
  }
};

}  // namespace qvl::bench
