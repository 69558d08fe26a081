#include "settings/config_editor.h"

#include <array>

#include "settings/list_editor.h"
#include "settings/screen_parts.h"
#include "settings/speech_options.h"
#include "settings/template_editor.h"
#include "ui/menu.h"

namespace qvl {
namespace {

using settings_screen::open_screen;
using settings_screen::print_at;
using settings_screen::speak_highlighted;

constexpr int kFirstSection = section::kConfig;
constexpr int kLastSection = section::kExport;  // "[auto-stat]" is saved with the auto-search list

int menu_row(int section_number) { return 3 + section_number; }

void draw_menu(Session& s) {
  int& cursor = s.settings.section_cursor;
  menu::wrap(cursor, kFirstSection, kLastSection);
  for (int n = kFirstSection; n <= kLastSection; ++n) {
    print_at(s.console, menu_row(n), 1, kSectionNames[n]);
  }
  speak_highlighted(s, menu_row(cursor), 1, kSectionNames[cursor]);
  menu::rest_on(s.console, menu_row(cursor));
}

// The section cursor names the section while its editor runs, so its saves write that section.
void open_section_editor(Session& s) {
  const int chosen = s.settings.section_cursor;
  switch (chosen) {
    case section::kConfig:
      run_speech_options_menu(s);
      break;
    case section::kSubtitles:
    case section::kHeadings:
    case section::kAutoSearch:
      run_list_editor(s, chosen);
      break;
    case section::kAppend:
    case section::kExport:
      run_template_editor(s, chosen);
      break;
    default:
      break;
  }
}

// What the menu is left for: the editor of the highlighted section, or the entry screen.
enum class MenuChoice { OpenSection, Back };
using MenuStep = BasicStep<MenuChoice>;

MenuStep move_highlight(Session& s, int delta) {
  s.settings.section_cursor += delta;
  draw_menu(s);
  return MenuStep::stay();
}

// Enter closes the menu to open the chosen section's editor, after which the menu opens anew.
// Extended Up and Down only: a plain "H" or "P" does nothing here.
constexpr std::array<KeyRow<Session, MenuChoice>, 4> kKeys{{
    {Key::scan(scan::kUp), "Up", "the section above", [](Session& s) { return move_highlight(s, -1); }},
    {Key::scan(scan::kDown), "Down", "the section below", [](Session& s) { return move_highlight(s, 1); }},
    {Key::plain(keys::kEnter), "Enter", "open the editor of the highlighted section",
     [](Session&) { return MenuStep::close(MenuChoice::OpenSection); }},
    {Key::plain(keys::kEsc), "Esc", "back to the entry",
     [](Session&) { return MenuStep::close(MenuChoice::Back); }},
}};

void open_menu(Session& s) {
  open_screen(s, "Configuration Editor");
  if (s.settings.section_cursor == 0) s.settings.section_cursor = kFirstSection;
  draw_menu(s);
}

}  // namespace

Next open_config_editor(Session& s) {
  const BasicScreen<MenuChoice> menu_screen{"Configuration Editor", [&s] { open_menu(s); },
                                            bind_keys<Session>(s, kKeys), nullptr};
  while (run_screen(s.console, menu_screen) == MenuChoice::OpenSection) open_section_editor(s);
  return Next::Redraw;
}

std::vector<KeyHelp> config_editor_keys() { return help_of<Session>(kKeys); }

}  // namespace qvl
