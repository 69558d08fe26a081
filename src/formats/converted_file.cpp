/*
 * Opening a source reads it through read_source(), runs the converter once and wraps the text in a
 * ConvertedFile, whose reads and seeks work on that string alone. The source is held on for its
 * identity, which a rewind compares with the one the text was made from; a difference sends it
 * through the same reading and converting. A seek makes no such check, so changed content is
 * picked up only by a rewind.
 */
#include "formats/converted_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace qvl {
namespace {

std::string too_large(std::uint64_t bytes) {
  // Rounds up, so that a file one byte over the limit is reported as 65 MB and not as the 64 MB
  // that is allowed.
  const std::uint64_t megabytes = (bytes + (std::uint64_t{1} << 20) - 1) >> 20;
  return "it is " + std::to_string(megabytes) + " MB, and qvl reads web pages and PDF files of up to " +
         std::to_string(kMostConvertedSourceBytes >> 20) + " MB";
}

// The whole of `source` from its first byte, or nothing with `problem` set.
std::optional<std::string> read_source(InputFile& source, std::string& problem) {
  std::error_code error;
  if (const auto identity = source.identity(); identity && identity->size > kMostConvertedSourceBytes) {
    problem = too_large(identity->size);
    return std::nullopt;
  }
  if (!source.rewind(error)) {
    problem = error.message();
    return std::nullopt;
  }
  std::string bytes;
  if (const auto identity = source.identity()) bytes.reserve(static_cast<std::size_t>(identity->size));
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  // A source of exactly 64 MB comes to a room of 1, and the read that then gives 0 bytes ends it.
  // Short reads are fine: only 0 bytes means the end.
  for (;;) {
    // One byte past the limit tells a file that grew while it was read.
    const std::size_t room = static_cast<std::size_t>(kMostConvertedSourceBytes + 1) - bytes.size();
    if (room == 0) {
      problem = too_large(bytes.size());
      return std::nullopt;
    }
    const std::size_t at = bytes.size();
    bytes.resize(at + std::min(kPiece, room));
    const std::size_t got = source.read(bytes.data() + at, bytes.size() - at, error);
    bytes.resize(at + got);
    if (error) {
      problem = error.message();
      return std::nullopt;
    }
    if (got == 0) return bytes;
  }
}

class ConvertedFile final : public InputFile {
 public:
  ConvertedFile(std::unique_ptr<InputFile> source, Converter convert, std::string text,
                std::optional<FileIdentity> identity)
      : source_(std::move(source)),
        convert_(std::move(convert)),
        text_(std::move(text)),
        identity_(identity) {}

  std::size_t read(char* buffer, std::size_t size, std::error_code& error) override {
    error.clear();
    // position_ never passes the end of text_, as seek() clamps it and rewind() zeroes it, so this
    // cannot wrap; at the end n is 0 without an error.
    const std::size_t n = std::min(size, text_.size() - position_);
    std::memcpy(buffer, text_.data() + position_, n);
    position_ += n;
    return n;
  }
  bool rewind(std::error_code& error) override {
    error.clear();
    // Before the position is reset, as this may replace text_. A conversion that fails is not
    // reported here.
    convert_again_if_changed();
    position_ = 0;
    return true;
  }
  bool seek(std::uint64_t offset, std::error_code& error) override {
    error.clear();
    position_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, text_.size()));
    return true;
  }
  std::optional<FileIdentity> identity() const override { return identity_; }

 private:
  void convert_again_if_changed() {
    const std::optional<FileIdentity> now = source_->identity();
    // Without an identity on both sides there is nothing to compare, and the text stays.
    if (!now || !identity_ || *now == *identity_ || now == failed_) return;
    std::string problem;
    std::optional<std::string> bytes = read_source(*source_, problem);
    Conversion conversion;
    if (bytes) conversion = convert_(*bytes);
    if (!bytes || !conversion.problem.empty()) {
      failed_ = now;  // tried once for this version of the file
      return;
    }
    text_ = std::move(conversion.text);
    // `now` was taken before the reading, so a change made meanwhile still shows as a difference
    // at the next rewind.
    identity_ = now;
  }

  std::unique_ptr<InputFile> source_;
  Converter convert_;
  std::string text_;
  std::size_t position_ = 0;
  std::optional<FileIdentity> identity_;
  std::optional<FileIdentity> failed_;
};

}  // namespace

ConvertedOpening open_converted(std::unique_ptr<InputFile> source, Converter convert) {
  ConvertedOpening opening;
  const std::optional<FileIdentity> identity = source->identity();
  std::optional<std::string> bytes = read_source(*source, opening.problem);
  if (!bytes) return opening;
  Conversion conversion = convert(*bytes);
  if (!conversion.problem.empty()) {
    opening.problem = std::move(conversion.problem);
    return opening;
  }
  bytes.reset();  // only the text is kept
  opening.file = std::make_unique<ConvertedFile>(std::move(source), std::move(convert),
                                                 std::move(conversion.text), identity);
  return opening;
}

}  // namespace qvl
