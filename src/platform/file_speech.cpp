// The file speech channel (QVL_SPEECH=file:PATH): each text one UTF-8 line, each beep a line
// holding BEL, written and flushed at once. PATH may be a FIFO or a device such as /dev/synth.
// Nothing here ever waits for the listener: a FIFO is opened and written without blocking, a
// FIFO nobody reads is left alone (said once on the screen) and tried again now and then, and
// what a full FIFO cannot take at once waits in a small queue or is dropped. Its own notice (shown
// on row 24) it does not write.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/speech_channels.h"

namespace qvl {
namespace {

constexpr int kWriteFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;
// What waits for a slow listener at most; texts beyond it are dropped whole.
constexpr std::size_t kQueueLimit = 64 * 1024;
// A missing listener is looked for again at each key, and while texts are spoken at most this often.
constexpr std::chrono::seconds kRetryInterval{1};

std::string nobody_listening(const std::string& path) {
  return "speech: nobody is listening on " + path + "; going on with the screen alone";
}

class FileSpeech final : public SpeechChannel {
 public:
  // `fd` is -1 when PATH is a FIFO nobody reads yet.
  FileSpeech(std::string path, int fd) : path_(std::move(path)), fd_(fd) {
    if (fd_ < 0) lose_listener();
  }
  ~FileSpeech() override { close_listener(); }
  FileSpeech(const FileSpeech&) = delete;
  FileSpeech& operator=(const FileSpeech&) = delete;

  void speak(std::string_view utf8, SpeechKind kind) override {
    // This channel's own notice (nobody was listening) would reach only the next listener, for
    // whom it is no longer true.
    if (kind == SpeechKind::Notice) return;
    std::string line(utf8);
    line.push_back('\n');
    put(line);
  }
  void beep() override { put("\a\n"); }
  void cancel() override {
    if (fd_ < 0) {
      reopen();
      return;
    }
    // Texts still queued belong to the screen left behind; a line already begun is finished.
    const std::size_t line_end = queued_midline_ ? queued_.find('\n') : std::string::npos;
    queued_.erase(line_end == std::string::npos ? 0 : line_end + 1);
    queued_midline_ = false;
  }
  std::string notice() override { return std::exchange(notice_, {}); }

 private:
  void put(std::string_view line) {
    if (fd_ < 0 && std::chrono::steady_clock::now() >= next_retry_) reopen();
    if (fd_ < 0) return;
    if (!queued_.empty()) {
      flush_queue();
      if (!queued_.empty()) {
        if (queued_.size() + line.size() <= kQueueLimit) queued_.append(line);
        return;
      }
    }
    const std::size_t written = write_some(line);
    if (fd_ >= 0 && written < line.size() && line.size() <= kQueueLimit) {
      queued_.assign(line.substr(written));
      queued_midline_ = written > 0;
    }
  }

  void flush_queue() {
    const std::size_t written = write_some(queued_);
    if (written == 0 || fd_ < 0) return;
    const bool stopped_inside_line = queued_[written - 1] != '\n';
    queued_.erase(0, written);
    queued_midline_ = !queued_.empty() && stopped_inside_line;
  }

  // Writes what the listener takes now; the number of bytes taken.
  std::size_t write_some(std::string_view bytes) {
    std::size_t total = 0;
    while (total < bytes.size()) {
      const ssize_t done = ::write(fd_, bytes.data() + total, bytes.size() - total);
      if (done > 0) {
        total += static_cast<std::size_t>(done);
      } else if (done < 0 && errno == EINTR) {
        continue;
      } else {
        if (done < 0 && errno == EPIPE) lose_listener();  // the reader went away
        break;  // full (EAGAIN), or an error that must not stop the reader: the rest waits or goes
      }
    }
    return total;
  }

  void reopen() {
    next_retry_ = std::chrono::steady_clock::now() + kRetryInterval;
    // Never created anew: PATH was a FIFO, and a plain file in its place would hear nothing.
    fd_ = ::open(path_.c_str(), kWriteFlags);
  }

  void lose_listener() {
    close_listener();
    queued_.clear();
    queued_midline_ = false;
    notice_ = nobody_listening(path_);
    next_retry_ = std::chrono::steady_clock::now() + kRetryInterval;
  }

  void close_listener() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::string path_;
  int fd_;
  std::string queued_;
  bool queued_midline_ = false;  // the queue begins inside a line the listener has begun
  std::string notice_;
  std::chrono::steady_clock::time_point next_retry_{};
};

}  // namespace

SpeechChoice make_speech_channel(std::string_view setting) {
  SpeechChoice choice;
  if (setting.empty()) {
    choice.channel = std::make_unique<SilentSpeech>();
  } else if (setting.starts_with("file:") && setting.size() > 5) {
    std::string path(setting.substr(5));
    const int fd = ::open(path.c_str(), kWriteFlags | O_CREAT, 0644);
    if (fd < 0 && errno != ENXIO) {  // ENXIO: a FIFO with nobody reading it yet
      choice.error = "QVL_SPEECH: cannot open " + path + " for speech";
    } else {
      choice.channel = std::make_unique<FileSpeech>(std::move(path), fd);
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
