// Cursors of the settings screens; they keep their values between visits, and the section cursor
// names the configuration section a save writes.
#pragma once

namespace qvl {

struct SettingsState {
  int section_cursor = 0;  // configuration editor, 1..6
  int option_cursor = 0;   // speech options menu, 1..18
  int list_page = 1;       // shared by the three list editors
  int subtitle_row = 0;
  int heading_row = 0;
  int auto_search_row = 0;
  int template_field_cursor = 0;  // 1..16
};

}  // namespace qvl
