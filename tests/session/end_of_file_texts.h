// Row 24 of the end-of-file prompt as the session tests expect it: after a plain step forward
// met the end, and after a driver (a jump, a search, a rewind) did.
#pragma once

#include <string_view>

namespace qvl::testing {

inline constexpr std::string_view kEndOfFile = "END OF FILE: c=continue  r=restart  e=end";
inline constexpr std::string_view kProcessComplete =
    "Process complete: End of file c=continue  e=end  r=restart";

}  // namespace qvl::testing
