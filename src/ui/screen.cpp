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
    Key pressed = console.wait_key();
    const ScreenKey* entry = find_key(screen.keys, pressed);
    if (entry == nullptr) {
      // A screen that gives Ctrl-C no meaning of its own takes it as Esc.
      pressed = interrupt_as_escape(pressed);
      entry = find_key(screen.keys, pressed);
    }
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
