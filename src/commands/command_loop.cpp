#include "commands/command_loop.h"

#include "browse/entry_display.h"
#include "browse/navigation.h"
#include "commands/key_map.h"
#include "doors/doors.h"
#include "ui/screen.h"

namespace qvl {
namespace {

// Runs one move; when the catalogue ends inside it, the end-of-file prompt (showing the text the
// move names) chooses the next move, which may meet the end again. The start's jump to bookmark
// 1 goes on as a driver of its own. This is the one place CatalogEnd is caught.
Next run_guarded(Session& s, Move move) {
  for (;;) {
    try {
      const Next next = move.run();
      if (next != Next::Jump) return next;
      move = Move{[&s] { return jump_to_entry(s); }, EndOfFileText::AfterDriver};
    } catch (const CatalogEnd&) {
      move = end_of_file_prompt(s, move.at_end);
    }
  }
}

// What the entry screen does after an action: draw the entry anew, wait as it stands, or close
// (through the exit screen when the action asks to leave). It waits with the cursor at the start
// of the entry's first row, where a braille display shows it.
Step after_action(Session& s, Next next) {
  switch (next) {
    case Next::Redraw:
      show_entry(s);
      s.console.move(1, 1);
      return Step::stay();
    case Next::Leave:
      return Step::close(show_exit_screen(s));
    case Next::Exit:
      return Step::close(Next::Exit);
    case Next::Wait:
    case Next::Jump:
      break;
  }
  s.console.move(1, 1);
  return Step::stay();
}

Screen entry_screen(Session& s, Next opening) {
  Screen screen{"entry screen", [&s, opening] { after_action(s, opening); }, {}, nullptr};
  for (const KeyBinding& binding : entry_screen_keys()) {
    screen.keys.push_back(
        ScreenKey{binding.key, binding.name, binding.help, [&s, &binding] {
                    const Move move{[&s, &binding] { return binding.action(s); }, binding.at_end};
                    return after_action(s, run_guarded(s, move));
                  }});
  }
  return screen;
}

}  // namespace

int run_command_loop(Session& s) {
  Next opening = run_guarded(s, start_move(s));
  if (opening == Next::Leave) opening = show_exit_screen(s);
  if (opening != Next::Exit) run_screen(s.console, entry_screen(s, opening));
  return s.exit_status;
}

}  // namespace qvl
