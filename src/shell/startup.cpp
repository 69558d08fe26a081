#include "shell/startup.h"

namespace qvl {

int run_qvl(Platform& platform) {
  ScreenModel screen;
  platform.terminal.end(screen);
  return 0;
}

}  // namespace qvl
