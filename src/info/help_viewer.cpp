// The help viewer (F1): qvl.hlp from the configuration directory, 25 lines to a page, every line
// spoken at its own row in bright white on red. Any key but Esc turns the page; a short last
// page is not held, since its lines have already been heard.
#include <string>
#include <system_error>

#include "info/help_lines.h"
#include "info/info_screens.h"
#include "session/heard.h"
#include "ui/screen.h"

namespace qvl {
namespace {

constexpr int kPageLines = 25;
constexpr const char* kHelpFileName = "qvl.hlp";

// Speaks one message at row 1 of the cleared screen; the entry screen replaces it at once, so
// the spoken text is the feedback.
Next leave_with_message(Console& console, const std::string& message) {
  console.move(1, 1);
  console.speak(message);
  console.normal_colors();
  return Next::Redraw;
}

// What the key at the end of a full page does: Esc leaves the help, any other key turns the page.
enum class PageEnd { Turned, Left };

bool page_turned(Console& console) {
  const BasicScreen<PageEnd> page_end{
      "help page end", nullptr, {}, [](Key key) {
        return BasicStep<PageEnd>::close(key.is_plain(keys::kEsc) ? PageEnd::Left : PageEnd::Turned);
      }};
  return run_screen(console, page_end) == PageEnd::Turned;
}

}  // namespace

Next show_help(Session& session) {
  Console& console = session.console;
  console.clear_screen();
  const std::string path = session.files.config_dir + kHelpFileName;
  if (session.fs.type_of(path) != EntryType::Regular) {
    return leave_with_message(console, " can't find the help file");
  }
  std::error_code error;
  const auto file = session.fs.open_read(path, error);
  if (!file) return leave_with_message(console, " can't read the help file: " + error.message());

  console.set_colors(15, 4);
  heard::say(session, heard::kHelp);
  HelpLines lines(*file);
  std::string line;
  int row = 0;
  while (lines.next(line)) {
    ++row;
    console.move(row, 1);
    console.speak(line);
    if (row == kPageLines) {
      // The page waits with the cursor at its start, where a braille display shows the page
      // rather than its last row.
      console.move(1, 1);
      const bool turned = page_turned(console);
      row = 0;
      console.clear_screen();
      if (!turned) {
        console.normal_colors();
        return Next::Redraw;
      }
    }
  }
  // A file that cannot be read on to its end stops the help where it failed, and says why.
  if (lines.error()) {
    return leave_with_message(console, " can't read the help file: " + lines.error().message());
  }
  console.normal_colors();
  return Next::Redraw;
}

}  // namespace qvl
