// Child processes: the user's command interpreter and the batch hooks.
#pragma once

#include <string>
#include <vector>

namespace qvl {

class Processes {
 public:
  virtual ~Processes() = default;
  // Runs `argv` with the terminal handed over, waits for it and returns its exit status
  // (-1 when it could not be started). The arguments are passed as they are, never re-split.
  virtual int run(const std::vector<std::string>& argv) = 0;
};

}  // namespace qvl
