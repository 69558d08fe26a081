// Start-up: the command line, the configuration search, loading, opening the catalogue, making a
// new user's configuration directory once there is a catalogue to show, and the hand-over to the
// command loop. Returns the exit status.
#pragma once

#include "seams/clock.h"
#include "seams/environment.h"
#include "seams/filesystem.h"
#include "seams/modules.h"
#include "seams/processes.h"
#include "seams/speech.h"
#include "seams/terminal.h"

namespace qvl {

struct Platform {
  Terminal& terminal;
  SpeechChannel& speech;
  FileSystem& fs;
  const Clock& clock;
  Processes& processes;
  const Environment& env;
  Modules& modules;  // the web page and PDF readers
};

// Exit status: 0 normal end (and leaving the size screen of a terminal too small), 2 usage
// refusal, 1 configuration or catalogue not found or unreadable, a file of no known layout, a
// terminal that cannot show the screen, or the keyboard gone. What the run leaves on standard
// error comes after the terminal is restored.
int run_qvl(Platform& platform);

}  // namespace qvl
