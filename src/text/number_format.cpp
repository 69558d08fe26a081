#include "text/number_format.h"

#include <limits>
#include <string_view>

namespace qvl::text {

std::string signed_number(long long value) {
  // The magnitude as unsigned, so that the most negative number has one too.
  const unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string text(1, value < 0 ? '-' : ' ');
  text += std::to_string(magnitude);
  return text;
}

std::string screen_number(long long value) { return signed_number(value) + " "; }

long long leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // A number too large to hold stands at the largest one rather than losing digits: qvl itself
  // writes that largest count when a hit count reaches it, and must read it back as written.
  constexpr long long kMax = std::numeric_limits<long long>::max();
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace qvl::text
