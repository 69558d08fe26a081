// One run of qvl: the platform services it talks to and the state of each subsystem.
// Built by start-up and passed by reference to every screen and driver.
#pragma once

#include "catalog/catalog.h"
#include "console/console.h"
#include "console/info_line.h"
#include "seams/clock.h"
#include "seams/environment.h"
#include "seams/filesystem.h"
#include "seams/processes.h"
#include "session/browse_state.h"
#include "session/file_names.h"
#include "session/output_state.h"
#include "session/search_state.h"
#include "session/settings_state.h"
#include "session/shelf_state.h"
#include "store/bookmarks.h"
#include "store/config.h"

namespace qvl {

// Ends the run from deep inside (an unrecognised catalogue); caught once by start-up.
struct ProgramExit {
  int status = 0;
};

struct Session {
  Session(Console& console_, FileSystem& fs_, const Clock& clock_, Processes& processes_,
          const Environment& env_)
      : console(console_), fs(fs_), clock(clock_), processes(processes_), env(env_) {}

  Console& console;
  FileSystem& fs;
  const Clock& clock;
  Processes& processes;
  const Environment& env;

  FileNames files;
  Config config;
  Bookmarks bookmarks;
  CatalogState catalog;
  BrowseState browse;
  SearchState search;
  OutputState output;
  SettingsState settings;
  ShelfState shelf;
  InfoLine info;
  int exit_status = 0;

  bool option(int number) const { return config.option_on(number); }
};

// Rows 25 and 24 of the entry screen for this session.
void draw_status_line(Session& session);
// Row 24 alone.
void draw_info_line(Session& session);
// Posts a message on row 24 and draws it at once.
void announce(Session& session, std::string message);

}  // namespace qvl
