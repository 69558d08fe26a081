// Code page 437 rules that qvl's comparisons share. Case conversion changes a-z and the seven
// code page 437 letter pairs (ä/Ä ö/Ö ü/Ü é/É ñ/Ñ å/Å ç/Ç) and nothing else. All texts are bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qvl::text {

char upper_char(char c);
char lower_char(char c);
// lower_char and upper_char as tables indexed by the byte's unsigned value, for loops over many
// bytes.
const std::array<char, 256>& lower_table();
const std::array<char, 256>& upper_table();
std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);

// True when `haystack` contains `needle` ignoring case by the rule above. An empty needle is
// contained in every text; an empty haystack contains no non-empty needle.
bool contains_ignoring_case(std::string_view haystack, std::string_view needle);

bool equal_ignoring_case(std::string_view a, std::string_view b);

// Removes leading and trailing spaces (character 32 only; tabs stay).
std::string_view trim_spaces(std::string_view text);

// Appends the UTF-8 form of a code page 437 byte to `out`.
void append_cp437_as_utf8(std::string& out, unsigned char byte);
std::string cp437_to_utf8(std::string_view text);

// The Unicode code point a code page 437 byte shows as.
char32_t cp437_code_point(unsigned char byte);

}  // namespace qvl::text
