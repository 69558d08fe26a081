/*
 * Checks, repairs, cuts and converts UTF-8 that may hold bad bytes. The functions that read UTF-8
 * step through it by utf8_sequence_length, which gives 2 to 4 for a well-formed character and 1
 * for both ASCII and a bad byte; where that difference matters, the caller compares the byte with
 * 0x80. As the length is at least 1, the forward loops cannot stall. No state is kept between
 * calls.
 */
#include "text/utf8.h"

#include "text/cp437.h"

namespace qvl::text {

std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  char32_t min = 0;
  // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so they end in
  // the last branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    min = 0x10000;
  } else {
    return 1;
  }
  if (pos + length > text.size()) return 1;
  // The mask strips the length bits: for lead E2 and length 3, 0x7F >> 3 is 0x0F, which leaves 2.
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return 1;
    cp = (cp << 6) | (next & 0x3F);
  }
  // E0 80 80 decodes to 0, below min, and F4 90 80 80 to 0x110000; both count as bad bytes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
  return length;
}

namespace {
// The multibyte flag means something only when the result is true; a text that fails late may have
// set it already.
bool is_valid_utf8(std::string_view text, bool& multibyte) {
  multibyte = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 1) return false;
    multibyte = true;
    i += length;
  }
  return true;
}
}  // namespace

bool is_utf8(std::string_view text) {
  bool multibyte = false;
  return is_valid_utf8(text, multibyte);
}

std::string utf8_repaired(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 1 && static_cast<unsigned char>(text[i]) >= 0x80) {
      // Each bad byte gets its own U+FFFD, so a cut-off E2 94 at the end becomes two.
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text, i, length);
    }
    i += length;
  }
  return out;
}

bool is_multibyte_utf8(std::string_view text) {
  bool multibyte = false;
  return is_valid_utf8(text, multibyte) && multibyte;
}

std::string utf8_or_cp437(std::string_view text) {
  bool multibyte = false;
  // A single bad byte makes the whole text count as code page 437, valid sequences in it included.
  if (is_valid_utf8(text, multibyte)) return std::string(text);
  return cp437_to_utf8(text);
}

// The text must not be empty, as size() - 1 would wrap. In "a" E2 94 the walk back stops at E2,
// whose length 1 does not reach the end, so the last byte counts as a character alone.
std::size_t utf8_last_char_start(std::string_view text) {
  std::size_t start = text.size() - 1;
  for (std::size_t back = 1; back < 4 && start > 0; ++back) {
    const auto byte = static_cast<unsigned char>(text[start]);
    if ((byte & 0xC0) != 0x80) break;
    --start;
  }
  if (utf8_sequence_length(text, start) == text.size() - start) return start;
  return text.size() - 1;
}

// With E2 94 82 and a limit of 2 the cut is 0: a character that does not fit is left out whole.
std::size_t utf8_safe_cut(std::string_view text, std::size_t bytes) {
  if (bytes >= text.size()) return text.size();
  std::size_t cut = 0;
  while (cut < bytes) {
    const std::size_t length = utf8_sequence_length(text, cut);
    if (cut + length > bytes) break;
    cut += length;
  }
  return cut;
}

namespace {

// Expects a length above 1 from utf8_sequence_length, which has already checked the bytes read
// here.
char32_t code_point_at(std::string_view text, std::size_t pos, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  return cp;
}

}  // namespace

std::string utf8_to_cp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = utf8_sequence_length(text, pos);
    bool converted = false;
    if (length > 1) {
      const char32_t cp = code_point_at(text, pos, length);
      for (int byte = 0x80; byte <= 0xFF && !converted; ++byte) {
        if (cp437_code_point(static_cast<unsigned char>(byte)) != cp) continue;
        out += static_cast<char>(byte);
        converted = true;
      }
    }
    // Bad bytes and characters outside the upper half stay as they are, U+263A for one, so the
    // result can mix both encodings.
    if (!converted) out.append(text.substr(pos, length));
    pos += length;
  }
  return out;
}

void append_utf16_as_utf8(const unsigned short* units, std::size_t count, std::string& out) {
  const auto put = [&out](char32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  };
  constexpr char32_t kReplacement = 0xFFFD;
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t unit = units[i];
    if (unit < 0xD800 || unit > 0xDFFF) {
      put(unit);
    } else if (unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
      put(0x10000 + ((unit - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00));
      ++i;
    } else {
      // Only the lone surrogate is used up; the unit after it is read afresh.
      put(kReplacement);
    }
  }
}

}  // namespace qvl::text
