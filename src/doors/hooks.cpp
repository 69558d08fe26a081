// The doors to the system: the user's command interpreter (Alt-E) and the four batch hooks
// (Alt-F1 to Alt-F4). qvl leaves its full-screen view, hands the terminal to the child, waits for
// it, and redraws the entry screen; nothing of the session changes meanwhile.
#include <string>
#include <string_view>
#include <vector>

#include "doors/doors.h"
#include "session/heard.h"

namespace qvl {
namespace {

constexpr const char* kDefaultInterpreter = "/bin/sh";
// Where a program is looked for when PATH is unset, as execvp does.
constexpr std::string_view kDefaultSearchPath = "/bin:/usr/bin";

// $SHELL, or /bin/sh when it is unset or empty.
std::string command_interpreter(const Session& session) {
  const auto shell = session.env.get("SHELL");
  return shell && !shell->empty() ? *shell : kDefaultInterpreter;
}

bool is_executable_file(const Session& session, const std::string& path) {
  if (session.fs.type_of(path) != EntryType::Regular) return false;
  const auto mode = session.fs.permissions(path);
  return mode && (*mode & 0111) != 0;
}

// True when `program` names an executable file directly or along PATH, found the way the
// process layer will look for it. Checked first so that a misspelt $SHELL gives a clear message
// instead of a blank screen: the exit status of the child cannot tell a shell that failed to
// start from one whose last command failed.
bool can_start(const Session& session, const std::string& program) {
  if (program.find('/') != std::string::npos) return is_executable_file(session, program);
  const std::string search_path = session.env.get("PATH").value_or(std::string(kDefaultSearchPath));
  std::string_view rest = search_path;
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view directory = rest.substr(0, colon);
    // An empty element is the working directory.
    const std::string candidate = directory.empty() ? program : std::string(directory) + "/" + program;
    if (is_executable_file(session, candidate)) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

// Runs `argv` with the terminal handed over, then redraws the entry screen. `going` is heard
// under option 18 as the terminal is handed over.
Next hand_over(Session& session, const std::vector<std::string>& argv, std::string_view going = {}) {
  if (!can_start(session, argv.front())) {
    session.info.post("could not start the command interpreter " + argv.front());
    return Next::Redraw;
  }
  heard::say(session, going);
  Console& console = session.console;
  console.clear_screen();
  console.present();
  console.terminal().suspend();
  session.processes.run(argv);  // what the child reports stays on its own screen
  console.terminal().resume();
  return Next::Redraw;
}

}  // namespace

Next run_shell(Session& session) { return hand_over(session, {command_interpreter(session)}, heard::kShell); }

Next run_batch_file(Session& session, int number) {
  std::string path =
      session.files.config_dir + session.files.batch_prefix + static_cast<char>('0' + number) + ".bat";
  if (session.fs.type_of(path) != EntryType::Regular) {
    heard::confirm(session, heard::no_batch_file(number));
    return Next::Wait;
  }
  // A relative path gets "./" so the interpreter can never read it as one of its options.
  if (path.front() != '/') path.insert(0, "./");
  return hand_over(session, {command_interpreter(session), path});
}

}  // namespace qvl
