// The clock, the child processes and the start-up environment of a POSIX system.
#pragma once

#include <string>
#include <vector>

#include "seams/clock.h"
#include "seams/environment.h"
#include "seams/processes.h"

namespace qvl {

class SystemClock final : public Clock {
 public:
  LocalTime now() const override;
  std::chrono::milliseconds monotonic() const override;
};

class PosixProcesses final : public Processes {
 public:
  int run(const std::vector<std::string>& argv) override;
};

Environment environment_from_process(int argc, char** argv, char** envp);

// A write to a pipe or FIFO whose reader has gone then fails with EPIPE (which the speech
// channel and the writers handle) instead of killing qvl with the terminal left raw. Children
// get the default back.
void ignore_broken_pipes();
// Likewise a write past the file size limit (`ulimit -f`) fails with EFBIG, so that an append
// is cut back and the reader told "File too large", rather than SIGXFSZ ending qvl.
void ignore_file_size_limit();

}  // namespace qvl
