// The speech-dispatcher channel (QVL_SPEECH=speechd): one connection; texts are queued at the
// MESSAGE priority so that every text of a screen is heard in call order (TEXT would keep only
// the latest), and spd_cancel drops the rest on every key press. Never the *_all forms: they would silence the user's screen
// reader.
#include <libspeechd.h>

#include <cstdlib>
#include <string>

#include "platform/speech_channels.h"

namespace qvl {
namespace {

class SpeechdChannel final : public SpeechChannel {
 public:
  explicit SpeechdChannel(SPDConnection* connection) : connection_(connection) {}
  ~SpeechdChannel() override { spd_close(connection_); }
  SpeechdChannel(const SpeechdChannel&) = delete;
  SpeechdChannel& operator=(const SpeechdChannel&) = delete;

  void speak(std::string_view utf8) override {
    const std::string text(utf8);
    spd_say(connection_, SPD_MESSAGE, text.c_str());
  }
  void beep() override {
    // No sound icon is standard; the spoken word is the fallback a user always hears.
    if (spd_sound_icon(connection_, SPD_MESSAGE, "beep") < 0) spd_say(connection_, SPD_MESSAGE, "beep");
  }
  void cancel() override { spd_cancel(connection_); }

 private:
  SPDConnection* connection_;
};

class UnreachableSpeech final : public SpeechChannel {
 public:
  explicit UnreachableSpeech(std::string why) : why_(std::move(why)) {}
  void speak(std::string_view) override {}
  void beep() override {}
  std::string notice() const override { return why_; }

 private:
  std::string why_;
};

}  // namespace

std::unique_ptr<SpeechChannel> make_speechd_channel(std::string&) {
  char* error = nullptr;
  SPDConnection* connection =
      spd_open2("qvl", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  free(error);  // the daemon's own explanation is long; the notice below says what matters
  if (connection == nullptr) {
    return std::make_unique<UnreachableSpeech>("speech-dispatcher cannot be reached; qvl goes on with the screen alone");
  }
  return std::make_unique<SpeechdChannel>(connection);
}

}  // namespace qvl
