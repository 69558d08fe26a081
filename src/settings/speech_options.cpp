#include "settings/speech_options.h"

#include "session/saving.h"
#include "settings/screen_parts.h"
#include "ui/menu.h"

namespace qvl {
namespace {

using settings_screen::open_screen;
using settings_screen::print_at;
using settings_screen::speak_highlighted;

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
    print_at(s.console, option_row(n), 1, kOptionNames[n]);
    // Padded to the longer word, so "ON" leaves nothing of an earlier "OFF" behind.
    print_at(s.console, option_row(n), kValueColumn, value_text(s, n) == "ON" ? "ON " : "OFF");
  }
  speak_highlighted(s.console, option_row(cursor), 1, kOptionNames[cursor]);
  speak_highlighted(s.console, option_row(cursor), kValueColumn, value_text(s, cursor));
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

Screen speech_options_screen(Session& s) {
  auto save = [&s] {
    save_options(s);
    return Step::stay();
  };
  auto toggle = [&s] {
    toggle_option(s);
    draw_options(s);
    return Step::stay();
  };
  auto leave = [&s] {
    if (s.option(option::kAutoSave)) save_config_section(s, section::kConfig);
    return Step::close(Next::Redraw);
  };
  Screen screen{"SPEACH CONFIGURATION MENU",
                [&s] {
                  open_screen(s.console, "SPEACH CONFIGURATION MENU");
                  print_at(s.console, 25, 1, "[Return-Space] Toggle  [Esc] Exit");
                  draw_options(s);
                },
                {ScreenKey{Key::plain('s'), "s", "save the options", save},
                 ScreenKey{Key::plain('S'), "S", "save the options", save},
                 ScreenKey{Key::plain(keys::kEnter), "Enter", "switch the option on or off", toggle},
                 ScreenKey{Key::plain(keys::kSpace), "Space", "switch the option on or off", toggle},
                 menu::esc_key("back to the configuration editor", leave)},
                nullptr};
  // Only the key's code counts here, so the plain H and P move the highlight as well.
  for (ScreenKey& key : menu::up_down_keys(s.settings.option_cursor, [&s] { draw_options(s); },
                                           KeyMatch::CodeOnly, "choose an option")) {
    screen.keys.push_back(std::move(key));
  }
  return screen;
}

}  // namespace

void run_speech_options_menu(Session& s) {
  if (s.settings.option_cursor == 0) s.settings.option_cursor = 1;
  run_screen(s.console, speech_options_screen(s));
}

}  // namespace qvl
