// Rows 24 and 25 of the entry screen. Row 25 (status line): the issue, heading and category, and
// the four bookmark marks; a changed heading is spoken once. Row 24 (info line): one message
// left by the last action, spoken once and then forgotten.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "store/bookmarks.h"

namespace qvl {

struct InfoLine {
  std::string message;
  bool pending = false;
  bool heard_always = false;  // spoken whatever option 7 says (a notice that options are off)

  void post(std::string text, bool always_heard = false) {
    message = std::move(text);
    pending = true;
    heard_always = always_heard;
  }
};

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
void draw_status_line(Console& console, const StatusLine& status, bool& heading_changed,
                      bool speak_status, InfoLine& info, bool speak_info);

}  // namespace qvl
