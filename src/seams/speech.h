// The speech channel: where spoken texts travel besides the screen (QVL_SPEECH).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qvl {

// What a spoken text is to the user, so that a speech server can rank it beside other clients'
// speech: the texts of a screen (an entry, a menu) or a result or error the user must hear.
enum class SpeechKind { Screen, Result };

class SpeechChannel {
 public:
  virtual ~SpeechChannel() = default;
  // One spoken text, UTF-8, never empty. Never waits for a listener.
  virtual void speak(std::string_view utf8, SpeechKind kind = SpeechKind::Screen) = 0;
  virtual void beep() = 0;
  // A key was pressed: drop what is still queued (the next screen speaks anew).
  virtual void cancel() {}
  // A notice for the user not shown yet (the daemon cannot be reached, the listener has gone);
  // empty if none. Each notice is handed out once.
  virtual std::string notice() { return {}; }
};

// Speaks nothing: the screen alone.
class SilentSpeech final : public SpeechChannel {
 public:
  void speak(std::string_view, SpeechKind) override {}
  void beep() override {}
};

}  // namespace qvl
