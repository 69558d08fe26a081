#include "shell/startup.h"

#include <cstring>

#include "commands/command_loop.h"
#include "session/saving.h"
#include "session/session.h"
#include "shelf/shelf_screen.h"
#include "shell/catalog_opening.h"
#include "shell/config_search.h"
#include "product.h"
#include "shell/user_config.h"
#include "store/config_file.h"

namespace qvl {
namespace {

constexpr int kExitUsage = 2;
constexpr int kExitNotFound = 1;
constexpr int kExitInputEnded = 1;
constexpr std::string_view kInputEnded = "qvl: the keyboard input has ended; qvl stops";

int show_usage(Console& console, int status) {
  for (const char* line : {"You must use the following format or the program will not work!",
                           "qvl [in-filename] [out.filename]", "Example:", "qvl textfile.txt outfile.txt"}) {
    console.speak(line);
    console.line_end();
    console.line_end();
  }
  return status;
}

// `qvl --help` and `qvl --version` answer and end before anything else is looked for.
std::optional<int> answer_information_request(Session& s) {
  if (s.env.args.size() != 1) return std::nullopt;
  const std::string& argument = s.env.args[0];
  std::vector<std::string> lines;
  if (argument == "--help") {
    lines = {"usage: qvl catalogue append-file [export-file]", "       qvl --help | --version"};
  } else if (argument == "--version") {
    lines = {std::string("qvl ") + product::kVersionNumber};
  } else {
    return std::nullopt;
  }
  for (const std::string& line : lines) {
    s.console.speak(line);
    s.console.line_end();
  }
  return 0;
}

// The working directory and PATH first; then the user's own configuration directory, made from
// the installed defaults when it holds no qvl.cfg yet. `notice` says where a new one lives.
std::optional<ConfigLocation> locate_config(Session& s, std::string& notice) {
  if (auto found = find_config(s.fs, s.env.get("PATH"))) return found;
  UserConfig user = find_or_make_user_config(s.fs, s.env);
  if (!user.problem.empty()) {
    s.console.speak(user.problem);
    s.console.line_end();
  }
  if (user.made) notice = "your settings are now in " + user.location->directory;
  return user.location;
}

std::string base_name_of(const std::string& source) {
  const std::size_t slash = source.rfind('/');
  return slash == std::string::npos ? source : source.substr(slash + 1);
}

void fill_file_names(Session& s, const ConfigLocation& location) {
  const auto& args = s.env.args;
  s.files.source = args[0];
  s.files.append = args[1];
  s.files.export_file = args.size() == 3 ? args[2] : args[1];
  s.files.base_name = base_name_of(s.files.source);
  s.files.config_dir = location.directory;
  s.files.config_file_name = location.file_name;
}

// Opens the catalogue; on failure says why and returns false. A catalogue whose opening megabyte
// is valid UTF-8 with multi-byte characters is shown, spoken and typed into as UTF-8; every rule
// stays byte-based. Anything else is code page 437.
bool open_catalog(Session& s, Terminal& terminal) {
  IssueSource source = open_catalog_file(s.fs, s.files.source, IssueReading::Whole);
  if (!source.file) {
    s.console.speak(not_opened(s.files.source, source));
    return false;
  }
  if (source.text_form || reads_as_utf8(*source.file)) {
    s.console.set_utf8_text(true);
    terminal.set_utf8_input(true);
  }
  s.catalog.reader = std::make_unique<LineReader>(std::move(source.file));
  return true;
}

// The first screen's info line: what the speech channel has to say, and where new settings live.
// Holding the speech channel's own notice, the text is that channel's notice, which it does not
// speak itself (see SpeechKind::Notice).
void post_first_notices(Session& s, const std::string& settings_notice) {
  std::string notice = s.console.speech().notice();
  const SpeechKind kind = notice.empty() ? SpeechKind::Result : SpeechKind::Notice;
  if (!settings_notice.empty()) notice += (notice.empty() ? "" : "; ") + settings_notice;
  if (!notice.empty()) s.info.post(notice, kind);
}

// The full-screen view, once what comes before it is done; false (said why) when this terminal
// cannot show it.
bool begin_full_screen(Session& s, Terminal& terminal, const std::string& settings_notice) {
  if (const std::string refusal = terminal.full_screen_refusal(); !refusal.empty()) {
    s.console.speak(refusal);
    s.console.line_end();
    return false;
  }
  post_first_notices(s, settings_notice);
  terminal.begin_full_screen();
  return true;
}

// A folder named as the catalogue: the shelf of the catalogues in it. A folder that cannot be
// listed, or that holds no catalogue, is refused (with each file that could not be read, and
// why) and ends the run with status 1.
int start_shelf(Session& s, Terminal& terminal, const std::string& settings_notice) {
  const IssueOpener open = [&fs = s.fs](const std::string& path, IssueReading reading) {
    return open_catalog_file(fs, path, reading);
  };
  std::string problem;
  std::optional<Shelf> shelf = read_shelf(s.fs, s.files.source, open, problem);
  if (!shelf) {
    s.console.speak(s.files.source + " can't be read: " + problem);
    return kExitNotFound;
  }
  if (shelf->catalogue_count() == 0) {
    s.console.speak(s.files.source + " holds no catalogue");
    for (const ShelfIssue& issue : shelf->issues) {
      s.console.line_end();
      s.console.speak(issue.path + issue.heading.substr(issue.file_name.size()));  // named as typed
    }
    if (!shelf->passed_over.empty()) {
      s.console.line_end();
      s.console.speak(passed_over_row(shelf->passed_over.size()));
    }
    return kExitNotFound;
  }
  if (!begin_full_screen(s, terminal, settings_notice)) return kExitNotFound;
  return run_shelf(s, std::move(*shelf), open);
}

int start(Session& s, Terminal& terminal) {
  if (s.env.args.empty()) return show_usage(s.console, kExitUsage);
  if (const auto answered = answer_information_request(s)) return *answered;

  std::string settings_notice;
  const auto location = locate_config(s, settings_notice);
  if (!location) {
    s.console.speak("could not find the configuration file");
    return show_usage(s.console, kExitNotFound);
  }
  s.console.clear_screen();
  if (s.env.args.size() < 2) {
    s.console.speak("ARGUMENT Error");
    return show_usage(s.console, kExitUsage);
  }
  fill_file_names(s, *location);

  std::string error;
  s.config = load_config(s.fs, s.files.config_dir + s.files.config_file_name, error);
  if (!error.empty()) {
    s.console.speak(error);
    return kExitNotFound;
  }
  if (s.fs.type_of(s.files.source) == EntryType::Directory) return start_shelf(s, terminal, settings_notice);
  load_bookmarks(s);
  s.browse.saved_bookmarks = s.bookmarks.value;
  if (!open_catalog(s, terminal)) return kExitNotFound;
  if (!begin_full_screen(s, terminal, settings_notice)) return kExitNotFound;
  return run_command_loop(s);
}

}  // namespace

int run_qvl(Platform& platform) {
  Console console(platform.terminal, platform.speech);
  Session session(console, platform.fs, platform.clock, platform.processes, platform.env);
  int status = 0;
  try {
    status = start(session, platform.terminal);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const InputEnded&) {
    // As a hang-up: nobody is left to answer a question, so nothing is saved or asked.
    platform.terminal.hang_up(kInputEnded);
    return kExitInputEnded;
  }
  platform.terminal.end(console.screen());
  return status;
}

}  // namespace qvl
