// The word splitter on any text: word_at(n) for n = 1 .. word_count gives the words of
// split_words in order, and the words tile the text from its first byte, with only runs of
// spaces between them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "text/words.h"

namespace {

using qvl::fuzz::require;

bool is_delimiter(char c) { return c == '"' || c == ' ' || c == '/'; }

// The length the word starting at `at` must have: a quoted word runs to its closing quote (or
// to the end); any other word is its first character and the non-delimiters after it.
std::size_t expected_length(std::string_view text, std::size_t at) {
  if (text[at] == '"') {
    const std::size_t close = text.find('"', at + 1);
    return close == std::string_view::npos ? text.size() - at : close + 1 - at;
  }
  std::size_t end = at + 1;
  while (end < text.size() && !is_delimiter(text[end])) ++end;
  return end - at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> words = qvl::text::split_words(text);
  const int count = qvl::text::word_count(text);
  require(count == static_cast<int>(words.size()), "word_count equals the number of words", text);

  std::size_t at = 0;  // where the next word must begin
  for (int n = 1; n <= count; ++n) {
    const std::string_view word = words[static_cast<std::size_t>(n - 1)];
    require(qvl::text::word_at(n, text) == word, "word_at(n) is the n-th word", text);
    require(at < text.size(), "no word past the end of the text", text);
    require(word.data() == text.data() + at, "each word begins where the one before ended", text);
    require(word.size() == expected_length(text, at), "each word has the length of its rule", text);
    at += word.size();
    while (at < text.size() && text[at] == ' ') ++at;
  }
  require(at == text.size(), "the words and the spaces between them cover the whole text", text);
  require(qvl::text::word_at(0, text).empty(), "word_at(0) is empty", text);
  require(qvl::text::word_at(-1, text).empty(), "word_at(-1) is empty", text);
  require(qvl::text::word_at(count + 1, text).empty(), "no word after the last", text);
  return 0;
}
