// qvl's number format: a sign position (space for zero and positive, "-" for negative) before
// the digits. Screens that print a number directly add one trailing space.
#pragma once

#include <string>

namespace qvl::text {

// " 12", "-3", " 0".
std::string signed_number(long long value);

// " 12 ": the form a number takes when printed directly on a screen.
std::string screen_number(long long value);

// The leading decimal number of `text` after leading spaces ("12abc" gives 12; "x" gives 0). One
// beyond the range of long long gives the largest (or, negative, the smallest but one) there is.
long long leading_number(std::string_view text);

}  // namespace qvl::text
