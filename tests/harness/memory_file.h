// In-memory files for tests that feed bytes straight to a reader: short reads, read errors and
// files that shrink while they are read, without touching the disk.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string>

#include "seams/filesystem.h"

namespace qvl::testing {

class MemoryFile final : public InputFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  // Each read returns at most this many bytes.
  MemoryFile& max_read(std::size_t bytes) {
    max_read_ = bytes;
    return *this;
  }
  // Reads fail with an I/O error once this many bytes have been delivered.
  MemoryFile& fail_at(std::size_t offset) {
    fail_at_ = offset;
    return *this;
  }
  // Rewinding fails.
  MemoryFile& fail_rewind() {
    fail_rewind_ = true;
    return *this;
  }
  // Seeking fails (rewinding still works).
  MemoryFile& fail_seek() {
    fail_seek_ = true;
    return *this;
  }
  // The file counts as modified: its identity changes, as its modification time would.
  void touch() { ++modifications_; }

  std::size_t read(char* buffer, std::size_t size, std::error_code& error) override;
  bool rewind(std::error_code& error) override;
  bool seek(std::uint64_t offset, std::error_code& error) override;
  std::optional<FileIdentity> identity() const override;

  // The file's content; tests may shorten it between reads.
  std::string& bytes() { return bytes_; }
  std::size_t position() const { return position_; }
  int reads() const { return reads_; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  std::size_t max_read_ = std::numeric_limits<std::size_t>::max();
  std::size_t fail_at_ = std::numeric_limits<std::size_t>::max();
  bool fail_rewind_ = false;
  bool fail_seek_ = false;
  std::int64_t modifications_ = 0;
  int reads_ = 0;
};

// `head`, then `fill_count` copies of `fill`, then `tail`: inputs too large to hold in a test.
class GeneratedFile final : public InputFile {
 public:
  GeneratedFile(std::string head, std::size_t fill_count, char fill, std::string tail)
      : head_(std::move(head)), fill_count_(fill_count), fill_(fill), tail_(std::move(tail)) {}

  std::size_t read(char* buffer, std::size_t size, std::error_code& error) override;
  bool rewind(std::error_code& error) override;
  bool seek(std::uint64_t offset, std::error_code& error) override;
  std::optional<FileIdentity> identity() const override;

 private:
  std::string head_;
  std::size_t fill_count_;
  char fill_;
  std::string tail_;
  std::size_t position_ = 0;
};

}  // namespace qvl::testing
