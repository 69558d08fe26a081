#include "session/session.h"

namespace qvl {

void draw_status_line(Session& s) {
  const StatusLine status{s.catalog.issue_header[1], s.catalog.status_text, s.bookmarks};
  qvl::draw_status_line(s.console, status, s.catalog.heading_changed,
                        s.option(option::kSpeakStatusLine), s.info, s.option(option::kSpeakInfoLine));
}

void draw_info_line(Session& s) { qvl::draw_info_line(s.console, s.info, s.option(option::kSpeakInfoLine)); }

void announce(Session& s, std::string message) {
  s.info.post(std::move(message));
  draw_info_line(s);
}

}  // namespace qvl
