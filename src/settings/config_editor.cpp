#include "settings/config_editor.h"

#include "settings/list_editor.h"
#include "settings/screen_parts.h"
#include "settings/speech_options.h"
#include "settings/template_editor.h"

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
  if (cursor < kFirstSection) cursor = kLastSection;
  if (cursor > kLastSection) cursor = kFirstSection;
  for (int n = kFirstSection; n <= kLastSection; ++n) {
    print_at(s.console, menu_row(n), 1, kSectionNames[n]);
  }
  speak_highlighted(s.console, menu_row(cursor), 1, kSectionNames[cursor]);
  s.console.move(menu_row(cursor), 1);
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

}  // namespace

Next open_config_editor(Session& s) {
  for (;;) {
    open_screen(s.console, "Configuration Editor");
    if (s.settings.section_cursor == 0) s.settings.section_cursor = kFirstSection;
    draw_menu(s);
    for (;;) {
      const Key key = s.console.wait_key();
      if (key.is_plain(keys::kEsc)) return Next::Redraw;
      if (key.is_plain(keys::kEnter)) break;
      if (key.is_scan(scan::kUp) || key.is_scan(scan::kDown)) {
        s.settings.section_cursor += key.is_scan(scan::kUp) ? -1 : 1;
        draw_menu(s);
      }
    }
    open_section_editor(s);
  }
}

}  // namespace qvl
