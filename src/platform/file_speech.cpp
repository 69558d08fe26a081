// The file speech channel (QVL_SPEECH=file:PATH): each text one UTF-8 line, each beep a line
// holding BEL, written and flushed at once. PATH may be a FIFO or a device such as /dev/synth.
// Nothing here ever waits for the listener: a FIFO is opened and written without blocking, a
// FIFO nobody reads is left alone (said once on the screen) and tried again now and then, and
// what a full FIFO cannot take at once waits in a small queue or is dropped. A file or device
// whose writes fail (a full disk, /dev/full, a synthesizer whose driver went away) is named once
// with the reason, opened and tried again at most once a second while there is something to
// say, and its return is named once too. Of its own notices (shown on row 24) it writes only
// that it works again: the others are no longer true when a listener could hear them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

#include "platform/speech_channels.h"

namespace qvl {
namespace {

constexpr int kWriteFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;
// What waits for a slow listener at most; texts beyond it are dropped whole.
constexpr std::size_t kQueueLimit = 64 * 1024;
// A missing listener is looked for again at each key, and while texts are spoken at most this
// often; a PATH whose writes failed is tried again at most this often while texts are spoken.
constexpr std::chrono::milliseconds kRetryInterval{1000};

std::string nobody_listening(const std::string& path) {
  return "speech: nobody is listening on " + path + "; going on with the screen alone";
}

std::string could_not_write(const std::string& path, int error_number) {
  return "speech: could not write to " + path + ": " + std::generic_category().message(error_number) +
         "; going on with the screen alone";
}

std::string writes_work_again(const std::string& path) {
  return "speech: writing to " + path + " works again";
}

bool is_fifo(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

class FileSpeech final : public SpeechChannel {
 public:
  // `fd` is -1 when PATH is a FIFO nobody reads yet.
  FileSpeech(std::string path, int fd, const Clock& clock) : path_(std::move(path)), fd_(fd), clock_(clock) {
    if (fd_ < 0) lose_listener();
  }
  ~FileSpeech() override { close_listener(); }
  FileSpeech(const FileSpeech&) = delete;
  FileSpeech& operator=(const FileSpeech&) = delete;

  void speak(std::string_view utf8, SpeechKind kind) override {
    // This channel's own notice that nobody listened or writes failed would reach only a
    // listener for whom it is no longer true; that writes work again is true while they do.
    if (kind == SpeechKind::Notice && !(utf8 == return_handed_out_ && fd_ >= 0 && !writes_failing_)) {
      return;
    }
    std::string line(utf8);
    line.push_back('\n');
    put(line);
  }
  void beep() override { put("\a\n"); }
  void cancel() override {
    if (fd_ < 0) {
      // A FIFO's reader is looked for at every key; failing writes only when there is a text.
      if (!writes_failing_) reopen();
      return;
    }
    // Texts still queued belong to the screen left behind; a line already begun is finished.
    const std::size_t line_end = queued_midline_ ? queued_.find('\n') : std::string::npos;
    queued_.erase(line_end == std::string::npos ? 0 : line_end + 1);
    queued_midline_ = false;
  }
  std::string notice() override {
    if (!notice_.empty()) return_handed_out_ = notice_is_return_ ? notice_ : std::string();
    return std::exchange(notice_, {});
  }

 private:
  void put(std::string_view line) {
    if (fd_ < 0 && clock_.monotonic() >= next_retry_) reopen();
    if (fd_ < 0) return;
    if (!queued_.empty()) {
      flush_queue();
      if (!queued_.empty()) {
        if (queued_.size() + line.size() <= kQueueLimit) queued_.append(line);
        return;
      }
    }
    // A line that a failed write cut short is ended first, so the next one reads whole.
    std::string whole;
    if (line_torn_) {
      whole.reserve(line.size() + 1);
      whole.push_back('\n');
      whole.append(line);
      line = whole;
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
        continue;
      }
      const int error_number = done < 0 ? errno : 0;
      if (error_number == EINTR) continue;
      if (error_number == 0 || error_number == EAGAIN || error_number == EWOULDBLOCK) break;  // full
      if (error_number == EPIPE && is_fifo(fd_)) {
        lose_listener();  // the reader went away
      } else {
        fail_writes(error_number, total > 0 && bytes[total - 1] != '\n');
      }
      return total;
    }
    if (total > 0) writes_work();
    return total;
  }

  void reopen() {
    next_retry_ = clock_.monotonic() + kRetryInterval;
    // Never created anew: PATH was a FIFO or a device, and a plain file in its place would hear
    // nothing.
    fd_ = ::open(path_.c_str(), kWriteFlags);
  }

  void lose_listener() {
    close_listener();
    queued_.clear();
    queued_midline_ = false;
    notice_ = nobody_listening(path_);
    notice_is_return_ = false;
    next_retry_ = clock_.monotonic() + kRetryInterval;
  }

  // A write failed for another reason than a missing reader or a full FIFO: said once, and PATH
  // is opened again for a later text.
  void fail_writes(int error_number, bool line_cut) {
    close_listener();
    queued_.clear();
    queued_midline_ = false;
    line_torn_ = line_torn_ || line_cut;
    if (!writes_failing_) {
      notice_ = could_not_write(path_, error_number);
      notice_is_return_ = false;
    }
    writes_failing_ = true;
    next_retry_ = clock_.monotonic() + kRetryInterval;
  }

  void writes_work() {
    line_torn_ = false;
    if (!writes_failing_) return;
    writes_failing_ = false;
    notice_ = writes_work_again(path_);
    notice_is_return_ = true;
  }

  void close_listener() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::string path_;
  int fd_;
  const Clock& clock_;
  std::string queued_;
  bool queued_midline_ = false;  // the queue begins inside a line the listener has begun
  bool writes_failing_ = false;  // the user was told PATH cannot be written
  bool line_torn_ = false;       // a failed write left a line without its end
  std::string notice_;
  bool notice_is_return_ = false;  // notice_ says that writes work again
  std::string return_handed_out_;  // the notice last handed out, when it said so
  std::chrono::milliseconds next_retry_{0};
};

}  // namespace

SpeechChoice make_speech_channel(std::string_view setting, const Clock& clock) {
  SpeechChoice choice;
  if (setting.empty()) {
    choice.channel = std::make_unique<SilentSpeech>();
  } else if (setting.starts_with("file:") && setting.size() > 5) {
    std::string path(setting.substr(5));
    const int fd = ::open(path.c_str(), kWriteFlags | O_CREAT, 0644);
    if (fd < 0 && errno != ENXIO) {  // ENXIO: a FIFO with nobody reading it yet
      choice.error = "QVL_SPEECH: cannot open " + path + " for speech";
    } else {
      choice.channel = std::make_unique<FileSpeech>(std::move(path), fd, clock);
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
