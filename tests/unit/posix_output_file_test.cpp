// Taking an appended entry out again (OutputFile::cut_back) on the real file system: a regular
// file goes back to where the entry began and no further, another program's bytes are never
// cut, and a FIFO or device that passed the bytes on says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "harness/temp_dir.h"
#include "platform/posix_filesystem.h"
#include "platform/posix_system.h"

namespace qvl {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

const std::string kBefore = "an entry of last week\r\n";

// Appends `bytes` through a descriptor of its own, as another program would.
void append_as_another_program(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

class CutBack : public ::testing::Test {
 protected:
  void SetUp() override { write_file(path_, kBefore); }
  std::unique_ptr<OutputFile> open() {
    std::error_code error;
    auto file = fs_.open_append("out.txt", error);
    EXPECT_TRUE(file) << error.message();
    return file;
  }
  TempDir dir_;
  PosixFileSystem fs_{dir_.path()};
  std::string path_ = dir_.file("out.txt");
};

TEST_F(CutBack, WhatWasWrittenGoesAndTheFileIsAsItWas) {
  for (const bool closed_first : {false, true}) {
    auto file = open();
    std::error_code error;
    ASSERT_TRUE(file->write("RC 1201\r\n", error));
    ASSERT_TRUE(file->write("War and Peace\r\n", error));
    if (closed_first) {
      ASSERT_TRUE(file->close(error));  // the file stays at hand, as after a close that failed
    }
    EXPECT_TRUE(file->cut_back(error)) << error.message();
    EXPECT_EQ(read_file(path_), kBefore) << closed_first;
  }
}

TEST_F(CutBack, NothingWrittenCutsNothingEvenWhenTheFileGrewMeanwhile) {
  auto file = open();
  append_as_another_program(path_, "theirs\r\n");
  std::error_code error;
  EXPECT_TRUE(file->cut_back(error));
  EXPECT_EQ(read_file(path_), kBefore + "theirs\r\n");
}

TEST_F(CutBack, GoesBackOnlyToWhereTheEntryBeganNotToTheLengthAtOpening) {
  auto file = open();
  append_as_another_program(path_, "theirs\r\n");  // after qvl opened the file, before it wrote
  std::error_code error;
  ASSERT_TRUE(file->write("RC 1201\r\n", error));
  EXPECT_TRUE(file->cut_back(error)) << error.message();
  EXPECT_EQ(read_file(path_), kBefore + "theirs\r\n");
}

TEST_F(CutBack, AnotherProgramsBytesAfterOrAmongTheEntryAreNeverCut) {
  {
    auto file = open();
    std::error_code error;
    ASSERT_TRUE(file->write("RC 1201\r\n", error));
    append_as_another_program(path_, "theirs\r\n");
    EXPECT_FALSE(file->cut_back(error));
    EXPECT_EQ(error, make_error_code(FileError::WrittenMeanwhile));
    EXPECT_EQ(read_file(path_), kBefore + "RC 1201\r\ntheirs\r\n");
  }
  write_file(path_, kBefore);
  auto file = open();
  std::error_code error;
  ASSERT_TRUE(file->write("RC 1201\r\n", error));
  append_as_another_program(path_, "theirs\r\n");
  ASSERT_TRUE(file->write("War and Peace\r\n", error));
  EXPECT_FALSE(file->cut_back(error));
  EXPECT_EQ(error, make_error_code(FileError::WrittenMeanwhile));
  EXPECT_EQ(read_file(path_), kBefore + "RC 1201\r\ntheirs\r\nWar and Peace\r\n");
}

TEST_F(CutBack, AFifoOrADeviceThatTookBytesCannotGiveThemBack) {
  ignore_broken_pipes();
  const std::string fifo = dir_.file("out.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const char* name : {"out.fifo", "/dev/null"}) {
    std::error_code error;
    auto file = fs_.open_append(name, error);
    ASSERT_TRUE(file) << name << ": " << error.message();
    EXPECT_TRUE(file->cut_back(error)) << name << ": nothing sent, nothing to take back";
    ASSERT_TRUE(file->write("RC 1201\r\n", error));
    EXPECT_FALSE(file->cut_back(error)) << name;
    EXPECT_EQ(error, make_error_code(FileError::SentOn)) << name;
  }
  ::close(reader);
}

}  // namespace
}  // namespace qvl
