#include "settings/speech_options.h"

#include <array>

#include "session/saving.h"
#include "settings/screen_parts.h"
#include "ui/menu.h"

namespace qvl {
namespace {

using settings_screen::open_screen;
using settings_screen::print_at;

constexpr int kValueColumn = 40;

int option_row(int number) { return 3 + number; }

// Only a flag of exactly 1 shows as ON; any other value (a 2 read from the file, say) shows OFF.
std::string_view value_text(const Session& s, int number) {
  return s.config.options[number] == 1 ? "ON" : "OFF";
}

void draw_options(Session& s) {
  int& cursor = s.settings.option_cursor;
  menu::wrap(cursor, 1, kOptionCount);
  for (int n = 1; n <= kOptionCount; ++n) {
    // Padded to the longer word, so "ON" leaves nothing of an earlier "OFF" behind; the blanks
    // between name and value are drawn too, so none keeps the highlight when it moves on.
    print_at(s.console, option_row(n), 1,
             menu::row_with_value(kOptionNames[n], kValueColumn, value_text(s, n) == "ON" ? "ON " : "OFF"));
  }
  settings_screen::speak_highlighted_item(s, option_row(cursor), kOptionNames[cursor], kValueColumn,
                                          value_text(s, cursor));
  menu::rest_on(s.console, option_row(cursor));
}

// From 0 a flag becomes 1; from 1 or any larger value it becomes 0.
void toggle_option(Session& s) {
  int& flag = s.config.options[s.settings.option_cursor];
  flag = flag + 1 > 1 ? 0 : flag + 1;
}

void save_options(Session& s) {
  save_config_section(s, section::kConfig);
  s.console.move(option_row(s.settings.option_cursor), 1);
}

Step save(Session& s) {
  save_options(s);
  return Step::stay();
}

Step toggle(Session& s) {
  toggle_option(s);
  draw_options(s);
  return Step::stay();
}

Step leave(Session& s) {
  auto_save_config_section(s, section::kConfig);
  return Step::close(Next::Redraw);
}

Step move_highlight(Session& s, int delta) {
  s.settings.option_cursor += delta;
  draw_options(s);
  return Step::stay();
}

// Only the key's code counts for Up and Down, so the plain H and P move the highlight as well.
constexpr std::array<KeyRow<Session>, 7> kKeys{{
    {Key::scan(scan::kUp), "Up", "the option above", [](Session& s) { return move_highlight(s, -1); },
     KeyMatch::CodeOnly},
    {Key::scan(scan::kDown), "Down", "the option below", [](Session& s) { return move_highlight(s, 1); },
     KeyMatch::CodeOnly},
    {Key::plain(keys::kEnter), "Enter", "switch the highlighted option on or off", toggle},
    {Key::plain(keys::kSpace), "Space", "switch the highlighted option on or off", toggle},
    {Key::plain('s'), "s", "save the options", save},
    {Key::plain('S'), "S", "save the options", save},
    {Key::plain(keys::kEsc), "Esc", "back to the configuration editor", leave},
}};

void open_options(Session& s) {
  open_screen(s, "SPEACH CONFIGURATION MENU");
  settings_screen::print_key_line(s, "[Return-Space] Toggle  [Esc] Exit");
  draw_options(s);
}

}  // namespace

void run_speech_options_menu(Session& s) {
  if (s.settings.option_cursor == 0) s.settings.option_cursor = 1;
  run_screen(s.console, Screen{"SPEACH CONFIGURATION MENU", [&s] { open_options(s); },
                               bind_keys<Session>(s, kKeys), nullptr});
}

std::vector<KeyHelp> speech_options_keys() { return help_of<Session>(kKeys); }

}  // namespace qvl
