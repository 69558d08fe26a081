// The speech channels behind QVL_SPEECH: the file or FIFO channel and speech-dispatcher.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "seams/clock.h"
#include "seams/speech.h"

namespace qvl {

struct SpeechChoice {
  std::unique_ptr<SpeechChannel> channel;  // null when the value is refused
  std::string error;                       // why it was refused
};

// The speech-dispatcher channel; null with `error` set when it cannot be had.
std::unique_ptr<SpeechChannel> make_speechd_channel(std::string& error);

// Builds the channel named by a QVL_SPEECH value: "" (screen alone), "file:PATH", "speechd".
// The file channel times its tries of a missing listener or a failing PATH by `clock`'s
// monotonic time; the clock must outlive the channel.
SpeechChoice make_speech_channel(std::string_view setting, const Clock& clock);

}  // namespace qvl
