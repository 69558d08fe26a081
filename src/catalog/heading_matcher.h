// Upper-cased lookups of the heading list and subtitle text, rebuilt when the lists change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/config.h"

namespace qvl {

class HeadingMatcher {
 public:
  void refresh(const Config& config);  // cheap when config.lists_revision is unchanged
  std::uint64_t revision() const { return revision_; }

 private:
  std::uint64_t revision_ = ~std::uint64_t{0};
  std::vector<std::string> upper_headings_;
  std::string upper_subtitle_text_;
  friend class HeadingMatcherAccess;
};

}  // namespace qvl
