/*
 * Two inputs held in memory answer reads from a byte position that each read advances and that
 * rewind and seek set. One serves a stored string and can cut reads short, fail at a chosen offset
 * or refuse to move. The other works out its bytes from a head, a repeated fill byte and a tail. A
 * read at the end gives 0 with no error.
 */
#include "harness/memory_file.h"

#include <algorithm>
#include <cstring>

namespace qvl::testing {

std::size_t MemoryFile::read(char* buffer, std::size_t size, std::error_code& error) {
  ++reads_;
  if (position_ >= fail_at_) {
    error = std::make_error_code(std::errc::io_error);
    return 0;
  }
  // Comes before the subtraction below, which would wrap round if the content had been shortened
  // to less than position_.
  if (position_ >= bytes_.size()) return 0;
  std::size_t count = std::min({size, max_read_, bytes_.size() - position_});
  // Ends the read at the failing offset: with fail_at 10, max_read 4 and 20 bytes held, reads give
  // 4, 4 and 2 bytes, then the error.
  if (fail_at_ > position_) count = std::min(count, fail_at_ - position_);
  std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return count;
}

bool MemoryFile::rewind(std::error_code& error) {
  if (fail_rewind_) {
    error = std::make_error_code(std::errc::io_error);
    return false;
  }
  position_ = 0;
  return true;
}

bool MemoryFile::seek(std::uint64_t offset, std::error_code& error) {
  if (fail_seek_) {
    error = std::make_error_code(std::errc::io_error);
    return false;
  }
  position_ = static_cast<std::size_t>(offset);
  return true;
}

std::optional<FileIdentity> MemoryFile::identity() const {
  FileIdentity id;
  id.size = bytes_.size();
  id.modified_ns = modifications_;
  return id;
}

std::size_t GeneratedFile::read(char* buffer, std::size_t size, std::error_code&) {
  const std::size_t fill_end = head_.size() + fill_count_;
  const std::size_t total = fill_end + tail_.size();
  std::size_t count = 0;
  // One read may cross all three regions: head "ab", fill 3 and tail "z" read with size 10 copy 2,
  // 3 and 1 bytes and return 6.
  while (count < size && position_ < total) {
    std::size_t piece = 0;
    if (position_ < head_.size()) {
      piece = std::min(size - count, head_.size() - position_);
      std::memcpy(buffer + count, head_.data() + position_, piece);
    } else if (position_ < fill_end) {
      piece = std::min(size - count, fill_end - position_);
      std::memset(buffer + count, fill_, piece);
    } else {
      piece = std::min(size - count, total - position_);
      std::memcpy(buffer + count, tail_.data() + (position_ - fill_end), piece);
    }
    count += piece;
    position_ += piece;
  }
  return count;
}

bool GeneratedFile::rewind(std::error_code&) {
  position_ = 0;
  return true;
}

}  // namespace qvl::testing

namespace qvl::testing {

bool GeneratedFile::seek(std::uint64_t offset, std::error_code&) {
  position_ = static_cast<std::size_t>(offset);
  return true;
}

std::optional<FileIdentity> GeneratedFile::identity() const {
  FileIdentity id;
  id.size = head_.size() + fill_count_ + tail_.size();
  return id;
}

}  // namespace qvl::testing
