#include "console/info_line.h"


namespace qvl {

void draw_info_line(Console& console, InfoLine& info, bool speak) {
  console.clear_row(24);
  if (info.pending && (speak || info.heard_always)) {
    // Row 24 holds what the last action came to (a result, a refusal, an error).
    console.speak_within_row(info.message, SpeechKind::Result);
  } else {
    console.write_within_row(info.message);
  }
  info.pending = false;
  info.heard_always = false;
  info.message.clear();
}

void draw_status_line(Console& console, const StatusLine& status, bool& heading_changed,
                      bool speak_status, InfoLine& info, bool speak_info) {
  console.clear_row(25);
  std::string text(status.issue_line);
  text += "  ";
  text += status.status_text;
  // Row 25 is the last row: a longer text would scroll the screen, so it is cut to the row.
  if (heading_changed && speak_status) {
    console.speak_within_row(text);
  } else {
    console.write_within_row(text);
  }
  heading_changed = false;
  console.move(25, 69);
  for (int i = 1; i <= 4; ++i) {
    console.set_colors(status.bookmarks.value[i] != 0 ? 15 : 9, 0);
    console.write(std::string("M") + static_cast<char>('0' + i) + " ");
    console.normal_colors();
  }
  draw_info_line(console, info, speak_info);
}

}  // namespace qvl
