// QVL_SPEECH values and the file channel's line format.
#include <gtest/gtest.h>

#include "harness/headless.h"
#include "harness/temp_dir.h"
#include "platform/posix_system.h"
#include "platform/speech_channels.h"
#include "platform/speech_priorities.h"
#include "seams/speech.h"

using qvl::testing::read_file;
using qvl::testing::TempDir;

namespace {
// The file channel's retries follow the monotonic clock; these tests move it by hand.
qvl::testing::FixedClock still_clock() {
  qvl::testing::FixedClock clock;
  clock.step = std::chrono::milliseconds(0);
  return clock;
}
}  // namespace

TEST(SpeechChannel, RefusedValuesNameTheAcceptedOnes) {
  const qvl::SystemClock clock;
  for (const char* value : {"espeak", "file:", "FILE:/tmp/x", "speech"}) {
    const auto choice = qvl::make_speech_channel(value, clock);
    EXPECT_EQ(choice.channel, nullptr) << value;
    EXPECT_NE(choice.error.find("file:PATH"), std::string::npos) << value;
    EXPECT_NE(choice.error.find("speechd"), std::string::npos) << value;
  }
  EXPECT_NE(qvl::make_speech_channel("", clock).channel, nullptr);
}

TEST(SpeechChannel, FileChannelWritesOneLinePerTextAndBelForABeep) {
  const qvl::SystemClock clock;
  TempDir dir;
  const std::string path = dir.file("spoken.txt");
  {
    auto choice = qvl::make_speech_channel("file:" + path, clock);
    ASSERT_NE(choice.channel, nullptr) << choice.error;
    choice.channel->speak("RC 12345");
    choice.channel->beep();
    choice.channel->speak("Ölfeld, Jürgen");
    // Each text is on disk at once, before the channel goes away.
    EXPECT_EQ(read_file(path), "RC 12345\n\a\nÖlfeld, Jürgen\n");
  }
  auto again = qvl::make_speech_channel("file:" + path, clock);
  again.channel->speak("more");
  EXPECT_EQ(read_file(path), "RC 12345\n\a\nÖlfeld, Jürgen\nmore\n") << "the file is appended to";
}

// One frame's texts as speech-dispatcher gets them: nothing before the last result may go at
// TEXT (the result, at MESSAGE, would cancel it), and the screen texts after it go at TEXT.
TEST(SpeechPriorities, AFramesTextsUpToItsLastResultGoAtMessageTheRestAtText) {
  using qvl::PriorityRun;
  using qvl::SpeechPriority;
  constexpr SpeechPriority T = SpeechPriority::Text;
  constexpr SpeechPriority M = SpeechPriority::Message;
  struct Case {
    std::vector<SpeechPriority> texts;
    std::vector<PriorityRun> runs;
  };
  const Case cases[] = {
      {{}, {}},
      {{T, T, T}, {{T, 0, 3}}},                // an entry
      {{M}, {{M, 0, 1}}},                      // a confirmation
      {{M, T, T}, {{M, 0, 1}, {T, 1, 3}}},     // a result, then the entry
      {{T, M, T, T}, {{M, 0, 2}, {T, 2, 4}}},  // a heading, a result, the entry
      {{T, M, T, M}, {{M, 0, 4}}},             // a beep's reason after the entry
  };
  for (const Case& c : cases) EXPECT_EQ(qvl::priority_runs(c.texts), c.runs);
}

TEST(SpeechChannel, AFileThatCannotBeOpenedIsRefused) {
  const qvl::SystemClock clock;
  const auto choice = qvl::make_speech_channel("file:/nonexistent-dir/x/spoken.txt", clock);
  EXPECT_EQ(choice.channel, nullptr);
  EXPECT_NE(choice.error.find("/nonexistent-dir/x/spoken.txt"), std::string::npos);
}

#include "platform/posix_system.h"
#include "seams/processes.h"

TEST(PosixProcesses, AProgramThatCannotStartIsToldFromOneThatExitsWith127) {
  qvl::PosixProcesses processes;
  EXPECT_EQ(processes.run({"/nonexistent/qvl-no-such-program"}), -1);
  EXPECT_EQ(processes.run({"/bin/sh", "-c", "exit 127"}), 127);
  EXPECT_EQ(processes.run({"/bin/sh", "-c", "exit 3"}), 3);
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace {

// Runs `work` and fails (instead of hanging) when it blocks: after five seconds a reader opens
// the FIFO and empties it, which sets a blocked writer free.
void expect_no_blocking(const std::string& fifo, const std::function<void()>& work, const char* what) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return;
  ADD_FAILURE() << what << " blocked on the FIFO";
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  char buffer[4096];
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    while (::read(reader, buffer, sizeof buffer) > 0) {
    }
  }
  ::close(reader);
}

std::string read_waiting(int fd) {
  std::string got;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

}  // namespace

TEST(SpeechChannel, AFifoListenerThatIsMissingOrGoesAwayIsToldOnceAndPickedUpAgain) {
  qvl::ignore_broken_pipes();
  const qvl::SystemClock clock;
  TempDir dir;
  const std::string fifo = dir.file("speech.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string nobody = "speech: nobody is listening on " + fifo + "; going on with the screen alone";

  qvl::SpeechChoice choice;
  expect_no_blocking(
      fifo, [&] { choice = qvl::make_speech_channel("file:" + fifo, clock); }, "opening");
  ASSERT_NE(choice.channel, nullptr) << choice.error;
  qvl::SpeechChannel& speech = *choice.channel;
  EXPECT_EQ(speech.notice(), nobody);
  EXPECT_EQ(speech.notice(), "") << "said once";
  speech.speak("lost");

  // A listener comes; the next key press finds it. Row 24 shows the notice then, and speaks it
  // as the channel's notice, which the new listener does not get: for it, it is not true.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  speech.cancel();
  speech.speak(nobody, qvl::SpeechKind::Notice);
  speech.speak("RC 12345");
  speech.beep();
  EXPECT_EQ(read_waiting(reader), "RC 12345\n\a\n");

  // It goes away: the next text finds out without harm, and it is said again, once.
  ::close(reader);
  expect_no_blocking(
      fifo, [&] { speech.speak("nobody hears this"); }, "speaking");
  EXPECT_EQ(speech.notice(), nobody);
  EXPECT_EQ(speech.notice(), "");
}

TEST(SpeechChannel, AFullFifoNeverHoldsUpTheSpeakerAndLinesStayWhole) {
  qvl::ignore_broken_pipes();
  TempDir dir;
  const std::string fifo = dir.file("speech.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const qvl::SystemClock clock;
  auto choice = qvl::make_speech_channel("file:" + fifo, clock);
  ASSERT_NE(choice.channel, nullptr) << choice.error;
  const std::string text(99, 'x');
  // Far more than a pipe holds, with nobody reading.
  expect_no_blocking(
      fifo,
      [&] {
        for (int i = 0; i < 5000; ++i) choice.channel->speak(text);
      },
      "speaking");
  std::string got = read_waiting(reader);
  ASSERT_FALSE(got.empty());
  // The line the full FIFO cut is finished before the next text, which follows it whole.
  choice.channel->speak(text);
  got += read_waiting(reader);
  EXPECT_EQ(got.size() % 100, 0u) << "only whole lines reach the listener";
  for (std::size_t at = 0; at + 100 <= got.size(); at += 100) {
    ASSERT_EQ(got.substr(at, 100), text + "\n") << "at byte " << at;
  }
  EXPECT_EQ(choice.channel->notice(), "") << "a slow listener is still a listener";
  ::close(reader);
}

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

// PATH reaches /dev/full or a regular file through a symbolic link the test moves.
TEST(SpeechChannel, WritesThatFailAreNamedOnceWithTheReasonAndTriedAgainAtMostEverySecond) {
  TempDir dir;
  const std::string link = dir.file("speech");
  const std::string spoken = dir.file("spoken.txt");
  qvl::testing::write_file(spoken, "");
  std::filesystem::create_symlink("/dev/full", link);
  auto clock = still_clock();
  auto choice = qvl::make_speech_channel("file:" + link, clock);
  ASSERT_NE(choice.channel, nullptr) << choice.error;
  qvl::SpeechChannel& speech = *choice.channel;
  const std::string failing =
      "speech: could not write to " + link + ": No space left on device; going on with the screen alone";

  EXPECT_EQ(speech.notice(), "") << "nothing is known before the first text";
  speech.speak("RC 12345");
  EXPECT_EQ(speech.notice(), failing);
  speech.beep();
  speech.cancel();
  speech.speak("still failing");
  EXPECT_EQ(speech.notice(), "") << "said once";

  // Writes would work now, but within the second nothing is tried.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(spoken, link);
  clock.elapsed += std::chrono::milliseconds(999);
  speech.speak("too soon");
  speech.cancel();
  EXPECT_EQ(read_file(spoken), "");

  clock.elapsed += std::chrono::milliseconds(1);
  speech.speak("RC 2");
  speech.speak("RC 3");
  EXPECT_EQ(read_file(spoken), "RC 2\nRC 3\n");
  const std::string works_again = "speech: writing to " + link + " works again";
  EXPECT_EQ(speech.notice(), works_again);
  EXPECT_EQ(speech.notice(), "");
  // Row 24 speaks it as the channel's notice: true while writes work, so it is written; the
  // notice that writes failed, spoken now, is not.
  speech.speak(failing, qvl::SpeechKind::Notice);
  speech.speak(works_again, qvl::SpeechKind::Notice);
  EXPECT_EQ(read_file(spoken), "RC 2\nRC 3\n" + works_again + "\n");
}

// Speaks `text` while files may grow to `limit` bytes at most: a disk that fills up there.
void speak_with_file_size_limit(qvl::SpeechChannel& speech, std::string_view text, rlim_t limit) {
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = limit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  speech.speak(text);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  std::signal(SIGXFSZ, old_handler);
}

// A write that fails in the middle of a line: the line stays cut, and the next text after the
// retry begins on a line of its own. Failing again later is news again.
TEST(SpeechChannel, ALineCutByAFailedWriteIsEndedBeforeTheNextText) {
  TempDir dir;
  const std::string spoken = dir.file("spoken.txt");
  auto clock = still_clock();
  auto choice = qvl::make_speech_channel("file:" + spoken, clock);
  ASSERT_NE(choice.channel, nullptr) << choice.error;
  qvl::SpeechChannel& speech = *choice.channel;
  const std::string too_large =
      "speech: could not write to " + spoken + ": File too large; going on with the screen alone";

  speak_with_file_size_limit(speech, "RC 12345", 3);
  EXPECT_EQ(speech.notice(), too_large);
  EXPECT_EQ(read_file(spoken), "RC ");
  clock.elapsed += std::chrono::milliseconds(1000);
  speech.speak("RC 2");
  EXPECT_EQ(read_file(spoken), "RC \nRC 2\n");
  EXPECT_EQ(speech.notice(), "speech: writing to " + spoken + " works again");

  speak_with_file_size_limit(speech, "RC 3", 9);
  EXPECT_EQ(speech.notice(), too_large);
}
