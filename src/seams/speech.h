// The speech channel: where spoken texts travel besides the screen (QVL_SPEECH).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qvl {

class SpeechChannel {
 public:
  virtual ~SpeechChannel() = default;
  // One spoken text, UTF-8, never empty.
  virtual void speak(std::string_view utf8) = 0;
  virtual void beep() = 0;
  // A key was pressed: drop what is still queued (the next screen speaks anew).
  virtual void cancel() {}
  // A one-time notice for the user (for example, the daemon cannot be reached); empty if none.
  virtual std::string notice() const { return {}; }
};

// Speaks nothing: the screen alone.
class SilentSpeech final : public SpeechChannel {
 public:
  void speak(std::string_view) override {}
  void beep() override {}
};

}  // namespace qvl
