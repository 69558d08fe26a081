#include "commands/command_loop.h"

#include <functional>

#include "browse/entry_display.h"
#include "commands/key_map.h"
#include "browse/navigation.h"
#include "doors/doors.h"

namespace qvl {
namespace {

// Runs one step of work; when the catalogue ends inside it, the end-of-file prompt takes over,
// and its own choice may meet the end again. This is the one place CatalogEnd is caught.
Next run_guarded(Session& s, std::function<Next()> step) {
  for (;;) {
    try {
      return step();
    } catch (const CatalogEnd&) {
      step = [&s] { return end_of_file_prompt(s); };
    }
  }
}

}  // namespace

int run_command_loop(Session& s) {
  Next next = run_guarded(s, [&s] { return start_catalog(s); });
  while (next != Next::Exit) {
    if (next == Next::Leave) {
      next = show_exit_screen(s);
      continue;
    }
    if (next == Next::Redraw) show_entry(s);
    const Key key = s.console.wait_key();
    const KeyBinding* binding = find_binding(key);
    if (binding == nullptr) {
      next = Next::Wait;
      continue;
    }
    next = run_guarded(s, [&s, binding] { return binding->action(s); });
  }
  return s.exit_status;
}

}  // namespace qvl
