// The word splitter every reader of words in qvl shares: templates, configuration lines,
// bookmark lines. Delimiters are exactly the double quote, the space and the slash; a quoted
// word keeps its quotes; only spaces are skipped between words, never before the first one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvl::text {

// Number of words in `text` (0 for an empty text).
int word_count(std::string_view text);

// Word `n` of `text`, counted from 1; empty when n is out of range.
std::string word_at(int n, std::string_view text);

// All words in order; word_at(n) == split_words()[n - 1].
std::vector<std::string_view> split_words(std::string_view text);

}  // namespace qvl::text
