/*
 * Holds the case rules and the Unicode mapping of code page 437. One pair list fills both case
 * tables at compile time, and the single-byte, whole-text and comparing functions all go through
 * them, so they agree on which bytes are the same letter. On the way to UTF-8 a byte first becomes
 * a code point, then one to three output bytes. The tables are constants, so the order of calls
 * does not matter.
 */
#include "text/cp437.h"

#include <algorithm>
#include <array>

namespace qvl::text {
namespace {

// Lower-case byte and its capital in code page 437.
constexpr std::array<std::pair<unsigned char, unsigned char>, 7> kLetterPairs{{
    {0x84, 0x8E},  // ä Ä
    {0x94, 0x99},  // ö Ö
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0xA4, 0xA5},  // ñ Ñ
    {0x86, 0x8F},  // å Å
    {0x87, 0x80},  // ç Ç
}};

// Both tables start as the identity, so a byte without a partner maps to itself; the later loops
// overwrite letters only.
struct CaseTables {
  std::array<char, 256> upper{};
  std::array<char, 256> lower{};
  constexpr CaseTables() {
    for (int i = 0; i < 256; ++i) {
      upper[i] = static_cast<char>(i);
      lower[i] = static_cast<char>(i);
    }
    for (int c = 'a'; c <= 'z'; ++c) upper[c] = static_cast<char>(c - 'a' + 'A');
    for (int c = 'A'; c <= 'Z'; ++c) lower[c] = static_cast<char>(c - 'A' + 'a');
    // One pair serves both directions: 0x84 gives 0x8E in upper, and 0x8E gives 0x84 in lower.
    for (const auto& [small, capital] : kLetterPairs) {
      upper[small] = static_cast<char>(capital);
      lower[capital] = static_cast<char>(small);
    }
  }
};

constexpr CaseTables kCase{};

// Code points of bytes 0x80-0xFF; bytes below 0x80 are ASCII except the control range,
// which shows the usual code page 437 glyphs.
constexpr std::array<char16_t, 128> kHigh{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Slot 0 is a space, so a zero byte in a text comes out as a blank, not as a NUL.
constexpr std::array<char16_t, 32> kControl{0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                            0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                            0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                            0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Three bytes are enough because the code points come from char16_t tables without surrogates.
// U+00E9 gives C3 A9, U+2502 gives E2 94 82.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// The cast is needed where char is signed: byte 0x84 would otherwise index at -124.
char upper_char(char c) { return kCase.upper[static_cast<unsigned char>(c)]; }
char lower_char(char c) { return kCase.lower[static_cast<unsigned char>(c)]; }
const std::array<char, 256>& lower_table() { return kCase.lower; }
const std::array<char, 256>& upper_table() { return kCase.upper; }

std::string to_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_char(c);
  return out;
}

std::string to_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_char(c);
  return out;
}

bool contains_ignoring_case(std::string_view haystack, std::string_view needle) {
  // Needed for an empty haystack: std::search would return its begin, which is also its end, and
  // that reads as not found.
  if (needle.empty()) return true;
  if (needle.size() > haystack.size()) return false;
  const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                              [](char a, char b) { return upper_char(a) == upper_char(b); });
  return it != haystack.end();
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many bytes from b as a
  // holds.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upper_char(x) == upper_char(y); });
}

std::string_view trim_spaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // A text of spaces only must leave here, since substr throws when its start is past the end.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Line ends turn into glyphs too, 0x0A into U+25D9, so a text has to be split into lines before it
// is converted.
char32_t cp437_code_point(unsigned char byte) {
  if (byte >= 0x80) return kHigh[byte - 0x80];
  if (byte < 0x20) return kControl[byte];
  if (byte == 0x7F) return 0x2302;
  return byte;
}

void append_cp437_as_utf8(std::string& out, unsigned char byte) { append_utf8(out, cp437_code_point(byte)); }

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) append_cp437_as_utf8(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace qvl::text
