// What the program is started with: its arguments and environment variables.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qvl {

struct Environment {
  std::vector<std::string> args;  // without the program name
  // The running program's file as an absolute path, when the system tells it (empty otherwise):
  // the installed defaults are found beside it, under ../share/qvl/.
  std::string program_path;
  std::map<std::string, std::string> variables;

  std::optional<std::string> get(const std::string& name) const {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace qvl
