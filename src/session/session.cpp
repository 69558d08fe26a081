#include "session/session.h"

namespace qvl {

namespace {

// What the speech channel has to say of itself (its listener went away, say) waits for a row
// 24 that no action of the user's holds.
void post_speech_notice(Session& s) {
  if (s.info.pending) return;
  if (std::string notice = s.console.speech().notice(); !notice.empty()) {
    s.info.post(std::move(notice), SpeechKind::Notice);
  }
}

}  // namespace

void draw_status_line(Session& s) {
  post_speech_notice(s);
  const StatusLine status{s.catalog.issue_header[1], s.catalog.status_text, s.bookmarks};
  qvl::draw_status_line(s.console, status, s.catalog.heading_changed, s.option(option::kSpeakStatusLine),
                        s.info, s.option(option::kSpeakInfoLine));
}

void draw_info_line(Session& s) {
  post_speech_notice(s);
  qvl::draw_info_line(s.console, s.info, s.option(option::kSpeakInfoLine));
}

void announce(Session& s, std::string message) {
  s.info.post(std::move(message));
  draw_info_line(s);
}

}  // namespace qvl
