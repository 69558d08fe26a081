#include "shell/startup.h"

#include <cstring>

#include "commands/command_loop.h"
#include "session/saving.h"
#include "session/session.h"
#include "shell/catalog_source.h"
#include "shell/config_search.h"
#include "product.h"
#include "shell/user_config.h"
#include "store/config_file.h"
#include "text/utf8.h"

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

// Opens the catalogue in its format (a web page or a PDF is read through its text form); on
// failure says why and returns nothing. A FIFO or a device is refused from its type alone, never
// opened: it could keep qvl waiting or feed it without end. A name that is not there is "not
// found"; any other failure (a loop of symbolic links, a directory that cannot be searched, a
// PDF locked with a password) gives its reason.
std::optional<SourceFormat> open_catalog(Session& s) {
  const std::string& source = s.files.source;
  const EntryType type = s.fs.type_of(source);
  if (type == EntryType::Other || type == EntryType::Directory) {
    s.console.speak(source + (type == EntryType::Other ? " is not a regular file" : " not found"));
    return std::nullopt;
  }
  CatalogSource opened = open_catalog_source(s.fs, source);
  if (!opened.file) {
    const std::error_code& error = opened.open_error;
    const bool missing = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    s.console.speak(source + (missing ? " not found" : " can't be read: " + opened.problem));
    return std::nullopt;
  }
  s.catalog.reader = std::make_unique<LineReader>(std::move(opened.file));
  return opened.format;
}

// A catalogue whose opening megabyte is valid UTF-8 with multi-byte characters is shown, spoken
// and typed into as UTF-8; every rule stays byte-based. Anything else is code page 437.
bool looks_like_utf8(Session& s) {
  std::error_code error;
  auto file = s.fs.open_read(s.files.source, error);
  if (!file) return false;
  std::string head(1 << 20, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const std::size_t n = file->read(head.data() + got, head.size() - got, error);
    if (n == 0) break;
    got += n;
  }
  head.resize(got);
  if (got == (1u << 20)) {
    // The last character may be cut by the end of the probe: leave it out.
    std::size_t start = head.size() - 1;
    while (start > 0 && head.size() - start < 4 && (static_cast<unsigned char>(head[start]) & 0xC0) == 0x80) {
      --start;
    }
    if (text::utf8_sequence_length(head, start) != head.size() - start) head.resize(start);
  }
  return text::is_multibyte_utf8(head);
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
  load_bookmarks(s);
  s.browse.saved_bookmarks = s.bookmarks.value;
  const std::optional<SourceFormat> format = open_catalog(s);
  if (!format) return kExitNotFound;
  // The text form of a web page or a PDF is UTF-8 whatever the source's own encoding was.
  if (*format != SourceFormat::Text || looks_like_utf8(s)) {
    s.console.set_utf8_text(true);
    terminal.set_utf8_input(true);
  }

  if (const std::string refusal = terminal.full_screen_refusal(); !refusal.empty()) {
    s.console.speak(refusal);
    s.console.line_end();
    return kExitNotFound;
  }
  post_first_notices(s, settings_notice);
  s.browse.start_jump_pending = true;
  terminal.begin_full_screen();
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
