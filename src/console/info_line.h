// Rows 24 and 25 of the entry screen. Row 25 (status line): the issue, heading and category, and
// the four bookmark marks; a changed heading is spoken once. Row 24 (info line): one message
// left by the last action, spoken once and then forgotten. A message longer than row 24 begins
// as many rows higher as it needs to end on row 24, so it is seen, and reaches the terminal,
// whole.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "store/bookmarks.h"

namespace qvl {

inline constexpr int kMessageRow = 24;

struct InfoLine {
  std::string message;
  // The words heard in place of the message (a result told in other words under option 18);
  // empty: the message itself.
  std::string heard;
  // What the message is to a speech server: a result by default; a prompt is a screen text, and
  // what the speech channel said of itself is its notice.
  SpeechKind kind = SpeechKind::Result;
  bool pending = false;
  bool heard_always = false;  // spoken whatever option 7 says (a notice that options are off)

  void post(std::string text, SpeechKind what = SpeechKind::Result) {
    message = std::move(text);
    heard.clear();
    kind = what;
    pending = true;
    heard_always = false;
  }
};

// Draws `text` on the message row (row 24, and the rows above it that a long text needs; never
// row 25, which would scroll), heard as `heard` when `speak`. The rows it takes are cleared first.
void draw_message(Console& console, std::string_view text, std::string_view heard, SpeechKind kind,
                  bool speak);

// Redraws row 24; speaks the message when it is pending and `speak` (option 7) is on, or it is
// to be heard always.
void draw_info_line(Console& console, InfoLine& info, bool speak);

struct StatusLine {
  std::string_view issue_line;   // issue header line 1
  std::string_view status_text;  // heading and category
  const Bookmarks& bookmarks;
};

// Redraws row 25, clearing `heading_changed` (speaking the text when it was set and
// `speak_status`, option 6, is on), then row 24 as draw_info_line does.
void draw_status_line(Console& console, const StatusLine& status, bool& heading_changed, bool speak_status,
                      InfoLine& info, bool speak_info);

}  // namespace qvl
