// QVL_SPEECH values and the file channel's line format.
#include <gtest/gtest.h>

#include "harness/temp_dir.h"
#include "platform/speech_channels.h"
#include "seams/speech.h"

using qvl::testing::read_file;
using qvl::testing::TempDir;

TEST(SpeechChannel, RefusedValuesNameTheAcceptedOnes) {
  for (const char* value : {"espeak", "file:", "FILE:/tmp/x", "speech"}) {
    const auto choice = qvl::make_speech_channel(value);
    EXPECT_EQ(choice.channel, nullptr) << value;
    EXPECT_NE(choice.error.find("file:PATH"), std::string::npos) << value;
    EXPECT_NE(choice.error.find("speechd"), std::string::npos) << value;
  }
  EXPECT_NE(qvl::make_speech_channel("").channel, nullptr);
}

TEST(SpeechChannel, FileChannelWritesOneLinePerTextAndBelForABeep) {
  TempDir dir;
  const std::string path = dir.file("spoken.txt");
  {
    auto choice = qvl::make_speech_channel("file:" + path);
    ASSERT_NE(choice.channel, nullptr) << choice.error;
    choice.channel->speak("RC 12345");
    choice.channel->beep();
    choice.channel->speak("Ölfeld, Jürgen");
    // Each text is on disk at once, before the channel goes away.
    EXPECT_EQ(read_file(path), "RC 12345\n\a\nÖlfeld, Jürgen\n");
  }
  auto again = qvl::make_speech_channel("file:" + path);
  again.channel->speak("more");
  EXPECT_EQ(read_file(path), "RC 12345\n\a\nÖlfeld, Jürgen\nmore\n") << "the file is appended to";
}

TEST(SpeechChannel, AFileThatCannotBeOpenedIsRefused) {
  const auto choice = qvl::make_speech_channel("file:/nonexistent-dir/x/spoken.txt");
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
