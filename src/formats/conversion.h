// What turning a web page or a PDF into the catalogue's text form gives: the text, or the reason
// it cannot be read, as the end of the sentence "FILE can't be read: ...".
#pragma once

#include <string>

namespace qvl {

struct Conversion {
  std::string text;
  std::string problem;  // empty when `text` is the catalogue
};

}  // namespace qvl
