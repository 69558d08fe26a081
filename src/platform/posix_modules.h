// qvl's modules loaded with the dynamic linker, from the folder that belongs to the running
// program's file: lib/qvl/ under the prefix it was installed to (`cmake --install`, the Debian
// package), or lib/qvl/ in the build folder when it runs from there. Never from a path the
// environment gives, so that no variable can hand qvl a library of someone else's.
#pragma once

#include <string>

#include "seams/modules.h"

namespace qvl {

class DynamicModules final : public Modules {
 public:
  // `program_path`: the running program's file as an absolute path (empty when unknown).
  explicit DynamicModules(const std::string& program_path);
  const void* find(const std::string& file_name, const std::string& symbol, std::string& problem) override;

 private:
  std::string folder_;  // empty when the program's place is unknown
};

// The folder of the modules of the program at `program_path` (see above); empty when the path
// is not absolute.
std::string module_folder_of(const std::string& program_path);

}  // namespace qvl
