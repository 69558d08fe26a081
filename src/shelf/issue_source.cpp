#include "shelf/issue_source.h"

#include <algorithm>
#include <vector>

#include "text/utf8.h"

namespace qvl {

bool Utf8Probe::add(std::string_view bytes) {
  if (seen_ >= kBytes || !valid_) return false;
  bytes = bytes.substr(0, kBytes - seen_);
  seen_ += bytes.size();
  std::string piece = carried_;
  piece.append(bytes);
  carried_.clear();
  std::size_t pos = 0;
  while (pos < piece.size()) {
    const auto lead = static_cast<unsigned char>(piece[pos]);
    if (lead < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t length = text::utf8_sequence_length(piece, pos);
    if (length > 1) {
      multibyte_ = true;
      pos += length;
      continue;
    }
    // Not a whole sequence here: cut by the piece's end (kept for the next piece), or invalid.
    const std::size_t left = piece.size() - pos;
    const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (left < wanted && lead >= 0xC2 && lead <= 0xF4) {
      carried_ = piece.substr(pos);
      break;
    }
    valid_ = false;
    return false;
  }
  return seen_ < kBytes && valid_;
}

// A character still cut at the end is left out: the file ended there (its bytes are no
// character) or the probe's MiB did (the rest of it lies beyond what is looked at). Bytes the
// cut leaves are a whole lead byte's worth of trouble only when the file ended.
bool Utf8Probe::utf8() const {
  if (!valid_) return false;
  if (!carried_.empty() && seen_ < kBytes) return false;
  return multibyte_;
}

bool reads_as_utf8(InputFile& file) {
  Utf8Probe probe;
  std::vector<char> buffer(std::size_t{64} << 10);
  std::error_code error;
  file.rewind(error);
  while (!error) {
    const std::size_t got = file.read(buffer.data(), buffer.size(), error);
    if (got == 0 || !probe.add(std::string_view(buffer.data(), got))) break;
  }
  const bool utf8 = probe.utf8();
  file.rewind(error);
  return utf8;
}

}  // namespace qvl
