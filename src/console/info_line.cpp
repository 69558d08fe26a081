#include "console/info_line.h"

#include <algorithm>

namespace qvl {

void draw_message(Console& console, std::string_view text, std::string_view heard, SpeechKind kind,
                  bool speak) {
  // Broken between words, so that each row reads on its own (on a braille display, say).
  const std::string shown = console.word_wrapped(text);
  const int rows = std::min(console.rows_taken(shown), kMessageRow);
  const int top = kMessageRow - rows + 1;
  for (int row = top; row <= kMessageRow; ++row) console.clear_row(row);
  console.move(top, 1);
  if (speak) {
    console.speak_within_rows_as(shown, heard, rows, kind);
  } else {
    console.write_within_rows(shown, rows);
  }
}

void draw_info_line(Console& console, InfoLine& info, bool speak) {
  const std::string_view heard = info.heard.empty() ? std::string_view(info.message) : info.heard;
  draw_message(console, info.message, heard, info.kind, info.pending && (speak || info.heard_always));
  info.pending = false;
  info.heard_always = false;
  info.message.clear();
  info.heard.clear();
  info.kind = SpeechKind::Result;
}

void draw_status_line(Console& console, const StatusLine& status, bool& heading_changed, bool speak_status,
                      InfoLine& info, bool speak_info) {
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
