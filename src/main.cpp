/*
 * Builds the platform objects, bundles them into one Platform and returns what run_qvl reports as
 * the exit status.
 */
#include <cstdio>
#include <string>

#include "platform/curses_terminal.h"
#include "platform/posix_filesystem.h"
#include "platform/posix_modules.h"
#include "platform/posix_system.h"
#include "platform/speech_channels.h"
#include "shell/startup.h"

extern char** environ;

int main(int argc, char** argv) {
  // With these signals ignored, a write to a closed pipe fails with an error its writer can handle
  // instead of ending the process.
  qvl::ignore_broken_pipes();
  qvl::ignore_file_size_limit();
  const qvl::Environment env = qvl::environment_from_process(argc, argv, environ);
  qvl::SystemClock clock;
  qvl::SpeechChoice speech = qvl::make_speech_channel(env.get("QVL_SPEECH").value_or(""), clock);
  // Must precede the dereferences of the channel below.
  if (!speech.channel) {
    std::fprintf(stderr, "qvl: %s\n", speech.error.c_str());
    return 2;
  }
  qvl::PosixFileSystem fs(qvl::process_working_directory());
  qvl::PosixProcesses processes;
  qvl::CursesTerminal terminal(*speech.channel);
  qvl::DynamicModules modules(env.program_path);
  qvl::Platform platform{terminal, *speech.channel, fs, clock, processes, env, modules};
  const int status = qvl::run_qvl(platform);
  return status;
}
