/*
 * Draws and speaks the title, highlighted item and key line of a settings screen. Each drawing
 * step moves the cursor first, and the functions that switch to title or highlight colours go back
 * to the normal ones before returning. heard::on decides whether a key line is spoken or only
 * written, and whether an item and its value go out as one text or two.
 */
#include "settings/screen_parts.h"

#include "session/heard.h"
#include "ui/menu.h"

namespace qvl::settings_screen {
namespace {

// Leaves the title colours on and the cursor at the title, so the caller must write next and then
// restore the normal colours.
void use_title_colors(Console& console) {
  console.set_colors(15, 1);
  console.move(1, 1);
}

}  // namespace

void open_screen(Session& session, std::string_view title) {
  Console& console = session.console;
  console.normal_colors();
  console.clear_screen();
  use_title_colors(console);
  console.speak_within_row_as(title, heard::menu_words(session, title));
  console.normal_colors();
}

void print_title(Console& console, std::string_view title) {
  console.normal_colors();
  console.clear_row(1);
  use_title_colors(console);
  console.write_within_row(title);
  console.normal_colors();
}

void print_at(Console& console, int row, int col, std::string_view text) {
  console.move(row, col);
  console.write_within_row(text);
}

void speak_highlighted(Session& session, int row, int col, std::string_view text) {
  Console& console = session.console;
  console.set_colors(15, 0);
  console.move(row, col);
  console.speak_within_row_as(text, heard::menu_words(session, text));
  console.normal_colors();
}

void speak_highlighted_item(Session& session, int row, std::string_view item, int value_col,
                            std::string_view value) {
  if (!heard::on(session)) {
    speak_highlighted(session, row, 1, item);
    speak_highlighted(session, row, value_col, value);
    return;
  }
  Console& console = session.console;
  console.set_colors(15, 0);
  console.move(row, 1);
  console.speak_within_row_as(menu::row_with_value(item, value_col, value),
                              heard::item_and_value(session, item, value));
  console.normal_colors();
}

void print_key_line(Session& session, std::string_view keys) {
  session.console.move(25, 1);
  if (heard::on(session)) {
    session.console.speak_within_row(keys);
  } else {
    session.console.write_within_row(keys);
  }
}

// The search gives npos for an empty text as well as for one of spaces, so both count as blank; a
// tab does not.
bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace qvl::settings_screen
