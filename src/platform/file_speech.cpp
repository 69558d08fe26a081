// The file speech channel (QVL_SPEECH=file:PATH): each text one UTF-8 line, each beep a line
// holding BEL, written and flushed at once. PATH may be a FIFO or a device such as /dev/synth.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/speech_channels.h"

namespace qvl {
namespace {

class FileSpeech final : public SpeechChannel {
 public:
  explicit FileSpeech(int fd) : fd_(fd) {}
  ~FileSpeech() override { ::close(fd_); }
  FileSpeech(const FileSpeech&) = delete;
  FileSpeech& operator=(const FileSpeech&) = delete;

  void speak(std::string_view utf8) override {
    std::string line(utf8);
    line.push_back('\n');
    put(line);
  }
  void beep() override { put("\a\n"); }

 private:
  void put(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return;  // a listener that went away must not stop the reader
      bytes.remove_prefix(static_cast<std::size_t>(done));
    }
  }
  int fd_;
};

}  // namespace

SpeechChoice make_speech_channel(std::string_view setting) {
  SpeechChoice choice;
  if (setting.empty()) {
    choice.channel = std::make_unique<SilentSpeech>();
  } else if (setting.starts_with("file:") && setting.size() > 5) {
    const std::string path(setting.substr(5));
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      choice.error = "QVL_SPEECH: cannot open " + path + " for speech";
    } else {
      choice.channel = std::make_unique<FileSpeech>(fd);
    }
  } else if (setting == "speechd") {
    choice.channel = make_speechd_channel(choice.error);
  } else {
    choice.error = "QVL_SPEECH must be empty, file:PATH or speechd";
  }
  return choice;
}

#ifndef QVL_HAVE_SPEECHD
std::unique_ptr<SpeechChannel> make_speechd_channel(std::string& error) {
  error = "QVL_SPEECH=speechd: this qvl was built without speech-dispatcher support";
  return nullptr;
}
#endif

}  // namespace qvl
