// Small helpers shared by the fuzz targets: a check that aborts (so libFuzzer keeps the input),
// a reader that takes control bytes off the front of an input, and an in-memory input file.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "seams/filesystem.h"

namespace qvl::fuzz {

// The lists the catalogue targets parse with: headings and categories of every layout, and
// subtitles for cassette catalogues.
constexpr std::string_view kCatalogConfig =
    "[config] 11111110011101010\r\n"
    "[subtitles]\r\nAdventure and Suspense\r\nMystery and Detective Stories\r\nWesterns\r\n"
    "Humor\r\n\r\n"
    "[headings]\r\nFICTION\r\nNONFICTION\r\nBOOKS FOR YOUNG READERS\r\n\r\nMysteries\r\n"
    "Westerns\r\n_Romance_\r\nPoetry\r\n\r\n";
// The most bytes one read of a catalogue returns, chosen by three bits of a control byte.
constexpr std::array<std::size_t, 8> kReadSizes{1, 2, 3, 7, 64, 4096, 1 << 18, 1 << 24};
// A line longer than the line reader keeps.
constexpr std::size_t kLongRun = 70000;

// Printable form of a byte string for failure messages.
inline std::string escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && byte != '\\') {
      out += c;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", byte);
      out += code;
    }
  }
  return out;
}

// Stops the run when a property does not hold; libFuzzer then saves the input as a crash.
inline void require(bool holds, const char* property, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", escaped(detail).c_str());
  std::abort();
}

// Takes control values off the front of the fuzz input; the rest is the file's content.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return value;
  }
  // Up to `length` bytes, fewer when the input runs out.
  std::string_view bytes(std::size_t length) {
    const std::string_view taken = rest_.substr(0, std::min(length, rest_.size()));
    rest_.remove_prefix(taken.size());
    return taken;
  }
  // The bytes up to the next `separator` (used up), or all that is left.
  std::string_view until(char separator) {
    const std::size_t at = rest_.find(separator);
    const std::string_view taken = rest_.substr(0, at);
    rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
    return taken;
  }
  std::string_view rest() const { return rest_; }
  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// A file in memory whose reads return at most `chunk` bytes, so lines straddle reads. Its bytes
// may be cut short between reads, as a file that shrinks while it is read.
class MemoryInput final : public InputFile {
 public:
  MemoryInput(std::string bytes, std::size_t chunk)
      : bytes_(std::move(bytes)), chunk_(std::max<std::size_t>(chunk, 1)) {}

  std::size_t read(char* buffer, std::size_t size, std::error_code& error) override {
    error.clear();
    if (position_ >= bytes_.size()) return 0;
    const std::size_t n = std::min({size, chunk_, bytes_.size() - position_});
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  bool rewind(std::error_code& error) override {
    error.clear();
    position_ = 0;
    return true;
  }
  bool seek(std::uint64_t offset, std::error_code& error) override {
    error.clear();
    position_ = static_cast<std::size_t>(offset);
    return true;
  }
  std::optional<FileIdentity> identity() const override {
    FileIdentity id;
    id.size = bytes_.size();
    return id;
  }
  void truncate(std::size_t size) { bytes_.resize(std::min(size, bytes_.size())); }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t position_ = 0;
};

}  // namespace qvl::fuzz
