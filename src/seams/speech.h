// The speech channel: where spoken texts travel besides the screen (QVL_SPEECH).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qvl {

// What a spoken text is to the user, told by the code that speaks it, so that a speech server
// can rank it beside other clients' speech (speech-dispatcher's priorities, README's Listening):
// - Screen: what a screen shows and the user reads or works on: an entry's rows, the status
//   line, screen titles, menu items and their values, list items, help lines, key lines, page
//   lines, prompts, and each key typed or erased at a prompt.
// - Result: what the user must hear of what just happened: row 24's messages (appended,
//   Searching, the end-of-file prompt, a save's reason), option 18's confirmations and refusal
//   reasons, where-am-I.
// - Notice: what the speech channel said of itself (notice()) as row 24 shows it. A channel
//   speaks its own notice only while it is true: that it went silent, or its listener away, or
//   its writes failed, could reach a listener only once it is no longer so, and is dropped; that
//   it works again is heard (speech-dispatcher says so itself, at once, first among the texts
//   of the frame that found it, and drops row 24's copy).
enum class SpeechKind { Screen, Result, Notice };

class SpeechChannel {
 public:
  virtual ~SpeechChannel() = default;
  // One spoken text, UTF-8, never empty. Never waits for a listener.
  virtual void speak(std::string_view utf8, SpeechKind kind = SpeechKind::Screen) = 0;
  // A refusal's beep; ranked as a result.
  virtual void beep() = 0;
  // The texts spoken since the last call belong together (one frame of the screen): a channel
  // that sends them to a server as a group may send them now.
  virtual void end_of_frame() {}
  // A key was pressed: stop what is being said and drop what is still queued (the next screen
  // speaks anew).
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
