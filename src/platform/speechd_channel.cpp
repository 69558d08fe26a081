// The speech-dispatcher channel (QVL_SPEECH=speechd). The daemon is spoken to by a thread of
// its own, so that a daemon that stops answering never holds up a key: the key loop only queues
// requests (a bounded queue) and says once on row 24 when the daemon has not answered for a
// while. The texts of one frame go out together when the frame is shown, each at the priority
// of its kind, in runs of one block each (platform/speech_priorities.h has the table and why).
// Every key press cancels what is being said and what is still queued (spd_cancel; never the
// *_all forms: they would silence the user's screen reader). The channel's own notices are shown
// on row 24 and never sent to the daemon; that it answers again after it went away it says
// itself, first among the texts of the frame that found it.
#include <libspeechd.h>
#include <pthread.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/speech_channels.h"
#include "platform/speech_priorities.h"

namespace qvl {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view kUnreachable =
    "speech-dispatcher cannot be reached; qvl goes on with the screen alone";
constexpr std::string_view kSilent =
    "speech: speech-dispatcher does not answer; going on with the screen alone";
constexpr std::string_view kGone = "speech: speech-dispatcher has gone; going on with the screen alone";
constexpr std::string_view kBack = "speech: speech-dispatcher answers again";
// A daemon that went away (or was never reached) is looked for again when there is something to
// say, at most this often.
constexpr std::chrono::milliseconds kRetryEvery{2000};
// How long the daemon may take over one request before the user is told it does not answer.
constexpr std::chrono::milliseconds kAnswerTime{2000};
// Start-up waits this long at most for the connection, so the first screen's notice can say
// how it went; a slower daemon is used once it answers.
constexpr std::chrono::milliseconds kOpenWait{1000};
// A frame's texts are sent when the frame is shown; texts spoken with no frame shown (before the
// full-screen view) are sent this long after the first of them.
constexpr std::chrono::milliseconds kGatherLimit{150};
constexpr std::size_t kQueueLimit = 256;
// No sound icon is standard, and a module without one says nothing or the icon's name: the
// spoken word always follows, so the beep is heard everywhere.
constexpr const char* kBeepIcon = "beep";
constexpr const char* kBeepWord = "beep";

struct Request {
  enum class What { Text, Beep, EndOfFrame };
  What what = What::Text;
  std::string text;
  SpeechKind kind = SpeechKind::Screen;

  SpeechPriority priority() const {
    return what == What::Beep || kind == SpeechKind::Result ? SpeechPriority::Message : SpeechPriority::Text;
  }
};

// SSIP ends a text with a line holding a dot alone; a line of the text that starts with a dot
// gets a second one.
std::string escaped_for_ssip(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.' && (i == 0 || text[i - 1] == '\n')) out.push_back('.');
    out.push_back(text[i]);
  }
  return out;
}

// The daemon's side: the connection, the queue and the thread's own loop. Shared with the
// thread, so that a thread stuck on a daemon that never answers may outlive the channel.
class Worker {
 public:
  void serve();
  void push(Request request);
  void end_of_frame();
  void cancel();
  std::string notice();
  bool wait_open(std::chrono::milliseconds limit);
  // Ends the loop; true when the thread has finished within the time given (a daemon stuck in
  // the middle of a request is cut off first).
  bool stop(std::chrono::milliseconds limit);

 private:
  void open_connection();
  void clear_queue();
  void drop_connection(std::unique_lock<std::mutex>& lock);
  bool reconnect(std::unique_lock<std::mutex>& lock);
  std::vector<Request> gather(std::unique_lock<std::mutex>& lock);
  void take_texts(std::vector<Request>& texts);
  template <typename Call>
  void answer_outside_lock(std::unique_lock<std::mutex>& lock, Call call);
  void send_frame(std::vector<Request> frame);
  bool send_block(SpeechPriority priority, std::span<const Request> block);
  void say_in_block(std::string_view text);

  std::mutex mutex_;
  std::condition_variable changed_;
  // Used by the thread alone, but for stop(), which may cut off a request that never ends.
  SPDConnection* connection_ = nullptr;
  bool open_finished_ = false;
  std::deque<Request> queue_;
  int frames_queued_ = 0;  // EndOfFrame requests in the queue
  bool cancel_wanted_ = false;
  bool stopping_ = false;
  bool finished_ = false;
  bool busy_ = false;
  SteadyClock::time_point busy_since_{};
  bool told_silent_ = false;
  std::string notice_;
  // The last send found the connection closed; set and read by the thread alone.
  bool lost_ = false;
  bool gone_ = false;         // the user was told there is no daemon (it went, or was never reached)
  bool back_unsaid_ = false;  // found again: said first in the frame that found it
  SteadyClock::time_point last_attempt_{};
};

void Worker::serve() {
  open_connection();
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    changed_.wait(lock, [this] { return stopping_ || cancel_wanted_ || !queue_.empty(); });
    if (stopping_) break;
    if (cancel_wanted_) {
      cancel_wanted_ = false;
      if (connection_ != nullptr) answer_outside_lock(lock, [this] { spd_cancel(connection_); });
      continue;
    }
    std::vector<Request> frame = gather(lock);
    if (frame.empty()) continue;
    // Looked for again now that there is something to say; without a daemon the frame goes.
    if (connection_ == nullptr && !reconnect(lock)) continue;
    answer_outside_lock(lock, [this, &frame] { send_frame(std::move(frame)); });
    if (lost_) drop_connection(lock);
  }
  // What is still queued as qvl ends (the exit screen, which is never shown as a frame of the
  // full-screen view) is said before the connection closes.
  std::vector<Request> last;
  while (!queue_.empty()) take_texts(last);
  if (!last.empty() && connection_ != nullptr) {
    answer_outside_lock(lock, [this, &last] { send_frame(std::move(last)); });
  }
  if (connection_ != nullptr) {
    lock.unlock();
    spd_close(connection_);
    lock.lock();
  }
  finished_ = true;
  changed_.notify_all();
}

// The daemon closed its end (it ended, or was restarted): what was waiting is dropped, and the
// next text looks for a daemon again.
void Worker::drop_connection(std::unique_lock<std::mutex>& lock) {
  SPDConnection* const connection = std::exchange(connection_, nullptr);
  lost_ = false;
  clear_queue();
  cancel_wanted_ = false;
  notice_ = kGone;
  gone_ = true;
  last_attempt_ = SteadyClock::now();
  lock.unlock();
  spd_close(connection);
  lock.lock();
}

// With no connection, the frame in hand is dropped unless a daemon answers now; one is looked
// for at most every kRetryEvery. True when there is a connection again.
bool Worker::reconnect(std::unique_lock<std::mutex>& lock) {
  if (SteadyClock::now() - last_attempt_ < kRetryEvery) return false;
  lock.unlock();
  open_connection();
  lock.lock();
  last_attempt_ = SteadyClock::now();
  if (connection_ == nullptr) return false;  // still none: said once already
  if (gone_) {
    notice_ = kBack;  // for row 24, which shows it when the entry screen is next drawn
    back_unsaid_ = true;
  }
  gone_ = false;
  return true;
}

void Worker::open_connection() {
  {
    std::lock_guard lock(mutex_);
    busy_ = true;
    busy_since_ = SteadyClock::now();
  }
  char* error = nullptr;
  SPDConnection* connection = spd_open2("qvl", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  free(error);  // the daemon's own explanation is long; the notice says what matters
  std::lock_guard lock(mutex_);
  busy_ = false;
  connection_ = connection;
  open_finished_ = true;
  if (connection_ == nullptr && !gone_) {
    notice_ = kUnreachable;
    gone_ = true;
  }
  changed_.notify_all();
}

bool Worker::wait_open(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  if (changed_.wait_for(lock, limit, [this] { return open_finished_; })) return true;
  told_silent_ = true;
  notice_ = kSilent;
  return false;
}

bool Worker::stop(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
  if (changed_.wait_for(lock, limit, [this] { return finished_; })) return true;
  if (busy_ && connection_ != nullptr) ::shutdown(connection_->socket, SHUT_RDWR);
  return changed_.wait_for(lock, limit, [this] { return finished_; });
}

void Worker::push(Request request) {
  std::lock_guard lock(mutex_);
  if (queue_.size() >= kQueueLimit) return;  // a daemon this far behind does not get more
  queue_.push_back(std::move(request));
  changed_.notify_all();
}

void Worker::end_of_frame() {
  std::lock_guard lock(mutex_);
  if (queue_.empty() || queue_.back().what == Request::What::EndOfFrame) return;  // nothing new
  queue_.push_back({Request::What::EndOfFrame, {}, SpeechKind::Screen});
  ++frames_queued_;
  changed_.notify_all();
}

void Worker::cancel() {
  std::lock_guard lock(mutex_);
  clear_queue();
  cancel_wanted_ = true;
  changed_.notify_all();
}

void Worker::clear_queue() {
  queue_.clear();
  frames_queued_ = 0;
}

std::string Worker::notice() {
  std::lock_guard lock(mutex_);
  if (busy_ && !told_silent_ && SteadyClock::now() - busy_since_ >= kAnswerTime) {
    told_silent_ = true;
    notice_ = kSilent;
  }
  return std::exchange(notice_, {});
}

// The texts of the next frame, once the frame is shown (or kGatherLimit after they began); none
// when a key came first.
std::vector<Request> Worker::gather(std::unique_lock<std::mutex>& lock) {
  changed_.wait_until(lock, SteadyClock::now() + kGatherLimit,
                      [this] { return stopping_ || cancel_wanted_ || frames_queued_ > 0; });
  if (stopping_ || cancel_wanted_) return {};
  std::vector<Request> frame;
  take_texts(frame);
  return frame;
}

// Moves the queued texts up to the end of the first frame (or all of them) into `texts`.
void Worker::take_texts(std::vector<Request>& texts) {
  while (!queue_.empty()) {
    Request request = std::move(queue_.front());
    queue_.pop_front();
    if (request.what == Request::What::EndOfFrame) {
      --frames_queued_;
      if (!texts.empty()) return;
      continue;
    }
    texts.push_back(std::move(request));
  }
}

// Runs a call to the daemon with the queue open to the key loop, marking the wait so that a
// daemon that does not answer is noticed.
template <typename Call>
void Worker::answer_outside_lock(std::unique_lock<std::mutex>& lock, Call call) {
  busy_ = true;
  busy_since_ = SteadyClock::now();
  lock.unlock();
  call();
  lock.lock();
  busy_ = false;
  told_silent_ = false;  // it answered: a later silence is news again
}

// Whether the daemon has closed its end of the connection: a command failed and the socket reads
// as ended or broken.
bool connection_closed(const SPDConnection* connection) {
  char byte = 0;
  const ssize_t got = ::recv(connection->socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void Worker::send_frame(std::vector<Request> frame) {
  if (std::exchange(back_unsaid_, false)) {
    frame.insert(frame.begin(), {Request::What::Text, std::string(kBack), SpeechKind::Result});
  }
  std::vector<SpeechPriority> priorities;
  for (const Request& request : frame) priorities.push_back(request.priority());
  for (const PriorityRun& run : priority_runs(priorities)) {
    const std::span<const Request> block(frame.data() + run.begin, run.end - run.begin);
    if (!send_block(run.priority, block)) return;
  }
}

// False when the daemon has closed the connection.
bool Worker::send_block(SpeechPriority priority, std::span<const Request> block) {
  const char* const set_priority =
      priority == SpeechPriority::Message ? "SET SELF PRIORITY message" : "SET SELF PRIORITY text";
  if (spd_execute_command(connection_, set_priority) != 0 && connection_closed(connection_)) {
    lost_ = true;
    return false;
  }
  spd_execute_command(connection_, "BLOCK BEGIN");
  for (const Request& request : block) {
    if (request.what == Request::What::Beep) {
      spd_execute_command(connection_, (std::string("SOUND_ICON ") + kBeepIcon).c_str());
      say_in_block(kBeepWord);
    } else {
      say_in_block(request.text);
    }
  }
  spd_execute_command(connection_, "BLOCK END");
  return true;
}

// Inside a block the priority cannot be set again, which spd_say does; so the text goes out as
// SSIP itself.
void Worker::say_in_block(std::string_view text) {
  if (spd_execute_command(connection_, "SPEAK") != 0) return;
  const std::string data = escaped_for_ssip(text) + "\r\n.\r\n";
  free(spd_send_data(connection_, data.c_str(), SPD_WAIT_REPLY));
}

class SpeechdChannel final : public SpeechChannel {
 public:
  SpeechdChannel() : worker_(std::make_shared<Worker>()) {
    // The thread takes no signals: qvl's handlers restore the terminal from the main thread.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    thread_ = std::thread([worker = worker_] { worker->serve(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    worker_->wait_open(kOpenWait);
  }
  ~SpeechdChannel() override {
    // A thread still stuck on a silent daemon is left to the end of the process.
    if (worker_->stop(std::chrono::milliseconds(300))) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }
  SpeechdChannel(const SpeechdChannel&) = delete;
  SpeechdChannel& operator=(const SpeechdChannel&) = delete;

  void speak(std::string_view utf8, SpeechKind kind) override {
    // A notice of this channel's own can reach the daemon only once it is no longer true: that
    // the daemon did not answer, or had gone, is past when it answers.
    if (kind == SpeechKind::Notice) return;
    worker_->push({Request::What::Text, std::string(utf8), kind});
  }
  void beep() override { worker_->push({Request::What::Beep, {}, SpeechKind::Result}); }
  void end_of_frame() override { worker_->end_of_frame(); }
  void cancel() override { worker_->cancel(); }
  std::string notice() override { return worker_->notice(); }

 private:
  std::shared_ptr<Worker> worker_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<SpeechChannel> make_speechd_channel(std::string&) {
  return std::make_unique<SpeechdChannel>();
}

}  // namespace qvl
