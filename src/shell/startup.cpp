#include "shell/startup.h"

#include <cstring>

#include "browse/navigation.h"
#include "commands/command_loop.h"
#include "product.h"
#include "session/saving.h"
#include "session/session.h"
#include "shelf/shelf_screen.h"
#include "shell/catalog_opening.h"
#include "shell/config_search.h"
#include "shell/user_config.h"
#include "store/config_file.h"

namespace qvl {
namespace {

constexpr int kExitUsage = 2;
constexpr int kExitNotFound = 1;
constexpr int kExitInputEnded = 1;
constexpr std::string_view kInputEnded = "qvl: the keyboard input has ended; qvl stops";
constexpr std::string_view kNoConfiguration = "could not find the configuration file";

int show_usage(Console& console, int status) {
  for (const char* line : {"You must use the following format or the program will not work!",
                           "qvl [in-filename] [out.filename]", "Example:", "qvl textfile.txt outfile.txt"}) {
    console.speak(line);
    console.line_end();
    console.line_end();
  }
  return status;
}

// `qvl --help`: the synopsis, what the files are for, and the keys a first session needs.
constexpr const char* kHelpLines[] = {
    "usage: qvl catalogue append-file [export-file]",
    "       qvl folder append-file [export-file]",
    "       qvl --help | --version",
    "qvl shows and speaks a library's book catalogue one entry at a time. w appends",
    "the entry to append-file, i exports it to export-file (to append-file when no",
    "export file is named), l does both. A folder opens the shelf: every catalogue",
    "in it on one list, Enter opens one, F4 searches them all.",
    "Main keys: Enter or Space next entry, PgUp previous entry, j jump to an entry,",
    "c next heading, F3 search menu, F4 search on, a auto-search, 1 to 4 go to a",
    "bookmark, m then 1 to 4 set one, b save the bookmarks, F1 help, F2 settings,",
    "/ file information, Esc or Ctrl-C end qvl.",
    "Every key of every screen: man qvl.",
};

// `qvl --help` and `qvl --version` answer and end before anything else is looked for.
std::optional<int> answer_information_request(Session& s) {
  if (s.env.args.size() != 1) return std::nullopt;
  const std::string& argument = s.env.args[0];
  std::vector<std::string> lines;
  if (argument == "--help") {
    lines.assign(std::begin(kHelpLines), std::end(kHelpLines));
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

// Where the configuration is read from this run, and where it lives.
struct ConfigPlan {
  std::optional<ConfigLocation> location;
  // The user's directory is to be made from the installed defaults, once the run has a
  // catalogue to show; till then the configuration is read from the defaults.
  UserConfig user;
  bool make_user_directory() const { return user.defaults.has_value(); }
  std::string read_from() const {
    return make_user_directory() ? *user.defaults + location->file_name
                                 : location->directory + location->file_name;
  }
};

// Whether two paths name one file (the same device and inode).
bool same_file(FileSystem& fs, const std::string& a, const std::string& b) {
  std::error_code error;
  const auto first = fs.open_read(a, error);
  const auto second = first ? fs.open_read(b, error) : nullptr;
  if (!first || !second) return false;
  const auto one = first->identity();
  const auto other = second->identity();
  return one && other && one->device == other->device && one->inode == other->inode;
}

// The working directory and PATH first; then the user's own configuration directory, or the
// installed defaults to make it from. The installed defaults are the package's and never the
// configuration directory, even for a qvl started in their folder. Nothing is created here.
ConfigPlan plan_config(Session& s) {
  ConfigPlan plan;
  const auto defaults = installed_defaults_directory(s.fs, s.env);
  const auto is_the_defaults = [&](const ConfigLocation& found) {
    return defaults && same_file(s.fs, found.directory + found.file_name, *defaults + "qvl.cfg");
  };
  plan.location = find_config(s.fs, s.env.get("PATH"), is_the_defaults);
  if (plan.location) return plan;
  plan.user = find_user_config(s.fs, s.env);
  plan.location = plan.user.location;
  return plan;
}

// The line for standard error after "could not find the configuration file" and the usage:
// where qvl looked and what to do, for someone who ran it from its build folder, say.
std::string where_qvl_looked(const Session& s) {
  std::string looked = "the working directory (" + s.fs.current_directory() + ")";
  if (!s.env.get("PATH").value_or("").empty()) looked += ", along PATH";
  const auto user_directory = user_config_directory(s.fs, s.env);
  if (user_directory) looked += ", in " + *user_directory;
  const auto defaults = installed_defaults_directory(s.fs, s.env);
  if (defaults && !user_directory) {
    return "qvl: no qvl.cfg in " + looked + "; the installed defaults in " + *defaults +
           " need a folder for your settings, and neither XDG_CONFIG_HOME nor HOME names one: set "
           "HOME, or copy " +
           *defaults + "qvl.cfg and qvl.hlp into the working directory";
  }
  const auto place = installed_defaults_place(s.env);
  const std::string no_defaults = place ? ", and no installed defaults in " + *place
                                        : ", and qvl cannot tell where it is installed, to find its defaults";
  return "qvl: no qvl.cfg in " + looked + no_defaults +
         ": install qvl, or copy examples/qvl.cfg and examples/qvl.hlp into one of those folders";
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
bool open_catalog(Session& s, Terminal& terminal, FormatReaders& readers) {
  IssueSource source = open_catalog_file(s.fs, s.files.source, IssueReading::Whole, readers);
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

// A file of no layout qvl knows is refused before the full-screen view starts, so the refusal is
// plain text on the terminal (and nothing is made for a file that is no catalogue). So is a file
// that ends before its layout and issue header are read (an empty file, one line without an end,
// a binary file cut short by a Ctrl-Z byte): it holds no entry, and the end-of-file prompt would
// offer to continue in nothing. A file whose reads failed is no such file: its end is left to
// the catalogue start, as the end of any catalogue whose reads fail.
void refuse_unknown_layout(Session& s) {
  bool recognised = false;
  try {
    recognised = begin_catalog(s.catalog);
  } catch (const CatalogEnd&) {
    recognised = s.catalog.reader->read_failed();
  }
  if (!recognised) refuse_catalog(s);
}

// Why every option is off, when the file gave none: said on the first screen whatever the
// options say (they are all off).
std::string options_notice(const Session& s) {
  const std::string path = s.files.config_dir + s.files.config_file_name;
  switch (s.config.options_line) {
    case OptionsLine::Missing:
      return path + " has no [config] line: all options are off";
    case OptionsLine::NoDigits:
      return path + ": its [config] line gives no options, all are off";
    case OptionsLine::Read:
      break;
  }
  return {};
}

// The first screen's row 24: what is already waiting there (a bookmark file that could not be
// read), what the speech channel has to say, why the options are off, and where new settings
// live, as one message. Holding the speech channel's own notice, the text is that channel's
// notice, which it does not speak itself (see SpeechKind::Notice).
void post_first_notices(Session& s, const std::string& settings_notice) {
  std::string notice = s.info.pending ? s.info.message : std::string();
  const std::string speech_notice = s.console.speech().notice();
  const std::string options = options_notice(s);
  for (const std::string& part : {speech_notice, options, settings_notice}) {
    if (!part.empty()) notice += (notice.empty() ? "" : "; ") + part;
  }
  if (notice.empty()) return;
  s.info.post(notice, speech_notice.empty() ? SpeechKind::Result : SpeechKind::Notice);
  s.info.heard_always = !options.empty();
}

// The full-screen view, once what comes before it is done; false (said why) when this terminal
// cannot show it, or the user's configuration directory cannot be made. A new user's directory
// is made only now, on a run that has a catalogue (or a shelf) to show, so that a mistyped name
// makes nothing and the notice is heard on the screen it is meant for.
bool begin_full_screen(Session& s, Terminal& terminal, const ConfigPlan& plan) {
  if (const std::string refusal = terminal.full_screen_refusal(); !refusal.empty()) {
    s.console.speak(refusal);
    s.console.line_end();
    return false;
  }
  std::string settings_notice;
  if (plan.make_user_directory()) {
    if (const auto problem = make_user_config(s.fs, plan.user)) {
      s.console.speak(*problem);
      s.console.line_end();
      s.console.speak(kNoConfiguration);
      show_usage(s.console, kExitNotFound);
      return false;
    }
    settings_notice = "your settings are now in " + plan.location->directory;
  }
  post_first_notices(s, settings_notice);
  terminal.begin_full_screen();
  return true;
}

// A folder named as the catalogue: the shelf of the catalogues in it. A folder that cannot be
// listed, or that holds no catalogue, is refused (with each file that could not be read, and
// why) and ends the run with status 1.
int start_shelf(Session& s, Terminal& terminal, FormatReaders& readers, const ConfigPlan& plan) {
  const IssueOpener open = [&fs = s.fs, &readers](const std::string& path, IssueReading reading) {
    return open_catalog_file(fs, path, reading, readers);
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
  if (!begin_full_screen(s, terminal, plan)) return kExitNotFound;
  return run_shelf(s, std::move(*shelf), open);
}

int start(Session& s, Terminal& terminal, FormatReaders& readers, std::string& report) {
  if (s.env.args.empty()) return show_usage(s.console, kExitUsage);
  if (const auto answered = answer_information_request(s)) return *answered;

  const ConfigPlan plan = plan_config(s);
  if (!plan.location) {
    if (!plan.user.problem.empty()) {
      s.console.speak(plan.user.problem);
      s.console.line_end();
    } else {
      report = where_qvl_looked(s);  // a problem named says why already
    }
    s.console.speak(kNoConfiguration);
    return show_usage(s.console, kExitNotFound);
  }
  s.console.clear_screen();
  if (s.env.args.size() < 2) {
    s.console.speak("ARGUMENT Error");
    return show_usage(s.console, kExitUsage);
  }
  fill_file_names(s, *plan.location);

  std::string error;
  s.config = load_config(s.fs, plan.read_from(), error);
  if (!error.empty()) {
    s.console.speak(error);
    return kExitNotFound;
  }
  if (s.fs.type_of(s.files.source) == EntryType::Directory) return start_shelf(s, terminal, readers, plan);
  load_bookmarks(s);
  s.browse.saved_bookmarks = s.bookmarks.value;
  if (!open_catalog(s, terminal, readers)) return kExitNotFound;
  refuse_unknown_layout(s);
  if (!begin_full_screen(s, terminal, plan)) return kExitNotFound;
  return run_command_loop(s);
}

}  // namespace

int run_qvl(Platform& platform) {
  Console console(platform.terminal, platform.speech);
  Session session(console, platform.fs, platform.clock, platform.processes, platform.env);
  FormatReaders readers(platform.modules);  // each loaded when a file of its format is opened
  int status = 0;
  std::string report;  // a line for standard error once the terminal is restored
  try {
    status = start(session, platform.terminal, readers, report);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const InputEnded&) {
    // As a hang-up: nobody is left to answer a question, so nothing is saved or asked.
    platform.terminal.hang_up(kInputEnded);
    return kExitInputEnded;
  } catch (const LeftTooSmall&) {
    // The user left from the size screen: a normal end, and nothing of a screen never seen is
    // left on the terminal.
    platform.terminal.end(ScreenModel{});
    return 0;
  }
  platform.terminal.end(console.screen());
  if (!report.empty()) platform.terminal.report(report);
  return status;
}

}  // namespace qvl
