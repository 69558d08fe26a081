// UTF-8 helpers for catalogues that are valid UTF-8 (shown as UTF-8; rules stay byte-based).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvl::text {

// Length of the valid UTF-8 sequence starting at `pos` (1 for ASCII and for invalid bytes).
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);
// True when `text` is valid UTF-8 and holds at least one multi-byte sequence.
bool is_multibyte_utf8(std::string_view text);
// `text` itself when valid UTF-8, otherwise read as code page 437.
std::string utf8_or_cp437(std::string_view text);
// `text` in code page 437, for a search term typed as UTF-8 and looked for in a code page 437
// catalogue: a character code page 437 shows at a byte above 0x7F becomes that byte; ASCII, a
// character it has no byte for and bytes that are no UTF-8 stay as they are.
std::string utf8_to_cp437(std::string_view text);
// Start of the last character of a non-empty text (a whole UTF-8 sequence when valid).
std::size_t utf8_last_char_start(std::string_view text);
// True when `text` is valid UTF-8 (ASCII included).
bool is_utf8(std::string_view text);
// `text` with every byte that begins no valid UTF-8 sequence replaced by U+FFFD.
std::string utf8_repaired(std::string_view text);
// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 sequence.
std::size_t utf8_safe_cut(std::string_view text, std::size_t bytes);

// Appends UTF-16 code units (`count` of them from `units`) to `out` as UTF-8; an unpaired
// surrogate becomes U+FFFD.
void append_utf16_as_utf8(const unsigned short* units, std::size_t count, std::string& out);

}  // namespace qvl::text
