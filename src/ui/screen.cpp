#include "ui/screen.h"

namespace qvl {

const ScreenKey* find_key(const std::vector<ScreenKey>& keys, Key pressed) {
  for (const ScreenKey& entry : keys) {
    if (entry.matches(pressed)) return &entry;
  }
  return nullptr;
}

Next run_screen(Console& console, const Screen& screen) {
  if (screen.draw) screen.draw();
  for (;;) {
    const Key pressed = console.wait_key();
    const ScreenKey* entry = find_key(screen.keys, pressed);
    Step step = Step::stay();
    if (entry != nullptr) {
      step = entry->handler();
    } else if (screen.other_key) {
      step = screen.other_key(pressed);
    }
    if (step.closes()) return step.next();
  }
}

}  // namespace qvl
