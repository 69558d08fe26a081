#include "commands/command_loop.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "browse/entry_display.h"
#include "browse/navigation.h"
#include "commands/key_map.h"
#include "doors/doors.h"
#include "session/heard.h"
#include "ui/key_names.h"
#include "ui/screen.h"

namespace qvl {
namespace {

// Whether the bytes typed so far end a UTF-8 character (or can begin none, and are named as they
// are).
bool character_complete(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes.front());
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  const bool continued = bytes.size() == 1 || (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80;
  return bytes.size() >= length || !continued;
}

// A movement as the command loop runs it: the work, and whether it drives the parser, which
// decides what an end of the catalogue met inside it is called.
struct Move {
  Drive drive = Drive::None;
  std::function<Next()> run;
};

class CommandLoop {
 public:
  CommandLoop(Session& s, std::optional<long long> start_entry) : s_(s), start_entry_(start_entry) {}

  int run() {
    Next opening = run_guarded(start_move());
    if (opening == Next::Leave) opening = leave();
    if (opening != Next::Exit) run_screen(s_.console, entry_screen(opening));
    return s_.exit_status;
  }

 private:
  // Runs one move; when the catalogue ends inside it, the end-of-file prompt (showing the text
  // the move calls for, after "not found" when it was a search) chooses the next move, which may
  // meet the end again. This is the one place the end of the catalogue is turned into the prompt.
  Next run_guarded(Move move) {
    for (;;) {
      running_ = move.drive;
      try {
        return move.run();
      } catch (const CatalogEnd&) {
        if (running_ == Drive::Search) heard::confirm(s_, heard::kNotFound);
        const EndOfFileText text =
            running_ == Drive::None ? EndOfFileText::AfterStep : EndOfFileText::AfterDriver;
        move = chosen_move(end_of_file_prompt(s_, text));
      }
    }
  }

  // The catalogue start. The first start of the run that gets past the front matter goes on to
  // bookmark 1 when option 14 asks for it, or to the entry the run was opened at (a hit of the
  // shelf's search); from there it is a jump (a driver).
  Move start_move() {
    return Move{Drive::None, [this] {
                  start_before_first_entry(s_);
                  if (std::exchange(bookmark_jump_pending_, false)) {
                    if (const long long mark = start_entry_.value_or(start_bookmark(s_)); mark != 0) {
                      running_ = Drive::Jump;
                      jump_to_entry(s_, static_cast<double>(mark));
                      // The first screen is drawn also when the skip past a cassette
                      // catalogue's front matter has already reached the bookmark.
                      return Next::Redraw;
                    }
                  }
                  return next_entry(s_);
                }};
  }

  // "c" goes back to where the last search began (a jump), or starts again when none has run.
  Move chosen_move(EndOfFileChoice choice) {
    switch (choice) {
      case EndOfFileChoice::Continue:
        if (s_.browse.search_origin > 0) {
          return Move{Drive::Jump,
                      [this] { return jump_to_entry(s_, static_cast<double>(s_.browse.search_origin)); }};
        }
        return start_move();
      case EndOfFileChoice::Restart:
        return start_move();
      case EndOfFileChoice::End:
        break;
    }
    return Move{Drive::None, [] { return Next::Leave; }};
  }

  // Leaving the issue: through the exit screen, which ends the run; or, opened from the shelf,
  // back to the shelf.
  Next leave() { return s_.shelf.issue_open ? Next::Exit : show_exit_screen(s_); }

  // What the entry screen does after an action: draw the entry anew, wait as it stands, or close
  // (leaving as leave() says when the action asks to). It waits with the cursor at the start of
  // the entry's first row, where a braille display shows it.
  Step after_action(Next next) {
    switch (next) {
      case Next::Redraw:
        show_entry(s_);
        break;
      case Next::Leave:
        return Step::close(leave());
      case Next::Exit:
        return Step::close(Next::Exit);
      case Next::Wait:
        break;
    }
    s_.console.move(1, 1);
    return Step::stay();
  }

  Next run_action(const KeyBinding& binding) {
    return run_guarded(Move{binding.action->drive, [this, &binding] { return run_binding(binding, s_); }});
  }

  // After a prefix key ("m", "u", "x") row 24 says what it waits for; the second key runs the
  // action the key table binds to it after that prefix, and any other key cancels the prefix.
  Next after_prefix(const KeyPrefix& prefix) {
    const Screen second_key{prefix.name,
                            [this, &prefix] { heard::announce_prompt(s_, std::string(prefix.prompt)); },
                            {},
                            [this, &prefix](Key key) {
                              s_.console.clear_row(24);
                              const KeyBinding* binding = find_binding(&prefix, key);
                              if (binding == nullptr) {
                                heard::confirm(s_, heard::kCancelled);
                                return Step::close(Next::Wait);
                              }
                              return Step::close(run_action(*binding));
                            }};
    return run_screen(s_.console, second_key);
  }

  // A key the table binds to nothing is answered with its name ("z: no action, F1 for help").
  // A character of a UTF-8 catalogue comes a byte at a time and is named once it is whole.
  Step answer_unbound(Key key) {
    std::string name;
    if (!key.extended && key.code >= 0x80 && s_.console.utf8_text()) {
      if ((key.code & 0xC0) != 0x80) partial_character_.clear();  // a character begins anew
      partial_character_.push_back(static_cast<char>(key.code));
      if (!character_complete(partial_character_)) return Step::stay();
      name = std::exchange(partial_character_, {});
    } else {
      partial_character_.clear();
      name = key_name(key);
    }
    heard::confirm(s_, heard::no_action(name));
    return after_action(Next::Wait);
  }

  Screen entry_screen(Next opening) {
    Screen screen{"entry screen",
                  [this, opening] { after_action(opening); },
                  {},
                  [this](Key key) { return answer_unbound(key); }};
    for (const KeyBinding& binding : entry_screen_bindings()) {
      if (binding.prefix != nullptr) continue;
      screen.keys.push_back(
          ScreenKey{binding.key, [this, &binding] { return after_action(run_action(binding)); }});
    }
    for (const KeyPrefix& prefix : entry_screen_prefixes()) {
      screen.keys.push_back(
          ScreenKey{prefix.key, [this, &prefix] { return after_action(after_prefix(prefix)); }});
    }
    return screen;
  }

  Session& s_;
  // The entry the first start goes to instead of bookmark 1; none: as option 14 says.
  std::optional<long long> start_entry_;
  // Set once per run: the first start that gets past the front matter takes it, jumping or not.
  bool bookmark_jump_pending_ = true;
  // The move running now, as far as an end of the catalogue inside it is concerned.
  Drive running_ = Drive::None;
  // The bytes of a UTF-8 character typed on the entry screen so far.
  std::string partial_character_;
};

}  // namespace

int run_command_loop(Session& s) { return CommandLoop(s, std::nullopt).run(); }

void run_issue_from_shelf(Session& s, std::optional<long long> at_entry) { CommandLoop(s, at_entry).run(); }

}  // namespace qvl
