// qvl's own loadable modules: parts of the program kept in files of their own, beside it, and
// loaded only when they are needed (the web page and PDF readers, whose libraries a text
// catalogue's session would otherwise map and relocate at every start).
#pragma once

#include <string>

namespace qvl {

class Modules {
 public:
  virtual ~Modules() = default;
  // The address of `symbol` in the module `file_name`, loaded from qvl's own folder of modules
  // the first time; the module stays loaded for the rest of the run. Null when the module is
  // missing, does not load or lacks the symbol, with `problem` saying which, and where the
  // module was looked for, as a clause ("there is no web-page-reader.so in /usr/lib/qvl").
  // Safe to call from several threads at once.
  virtual const void* find(const std::string& file_name, const std::string& symbol, std::string& problem) = 0;
};

}  // namespace qvl
