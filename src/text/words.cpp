/*
 * Cuts a text into words in one loop that hands each word to a callback, so counting, picking one
 * and collecting them agree on where words begin and end. Words travel as views into the caller's
 * text; only word_at copies what it returns.
 */
#include "text/words.h"

namespace qvl::text {
namespace {

bool is_delimiter(char c) { return c == '"' || c == ' ' || c == '/'; }

// Length of the word that starts at the front of `rest` (never 0 for a non-empty rest).
std::size_t front_word_length(std::string_view rest) {
  if (rest.front() == '"') {
    const std::size_t close = rest.find('"', 1);
    return close == std::string_view::npos ? rest.size() : close + 1;
  }
  // The first character is taken unchecked, so a slash or a leading space opens a word instead of
  // ending it: ab/c gives ab, then /c.
  std::size_t end = 1;
  while (end < rest.size() && !is_delimiter(rest[end])) ++end;
  return end;
}

template <typename OnWord>
void walk_words(std::string_view rest, OnWord on_word) {
  while (!rest.empty()) {
    const std::size_t length = front_word_length(rest);
    if (!on_word(rest.substr(0, length))) return;
    rest.remove_prefix(length);
    const std::size_t next = rest.find_first_not_of(' ');
    rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
  }
}

}  // namespace

int word_count(std::string_view text) {
  int count = 0;
  walk_words(text, [&](std::string_view) {
    ++count;
    return true;
  });
  return count;
}

std::string word_at(int n, std::string_view text) {
  if (n < 1) return {};
  std::string found;
  int count = 0;
  walk_words(text, [&](std::string_view word) {
    if (++count < n) return true;
    found.assign(word);
    return false;
  });
  return found;
}

// The views point into the storage behind `text`, which has to outlive the result.
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  walk_words(text, [&](std::string_view word) {
    words.push_back(word);
    return true;
  });
  return words;
}

}  // namespace qvl::text
