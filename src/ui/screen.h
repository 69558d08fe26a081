// The one screen loop. Every screen of qvl is described by what it draws when it opens (speaking
// what it says on opening), a table of its keys and, where any other key does something, what
// that is; run_screen draws it and runs the handlers of the keys pressed until one closes it.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "session/session.h"

namespace qvl {

// What a key's handler asks of the screen loop: wait for the next key on this screen, or close
// the screen and hand `next` to whoever opened it.
class Step {
 public:
  static Step stay() { return Step(false, Next::Wait); }
  static Step close(Next next) { return Step(true, next); }
  bool closes() const { return closes_; }
  Next next() const { return next_; }

 private:
  Step(bool closes, Next next) : closes_(closes), next_(next) {}
  bool closes_;
  Next next_;
};

// How a table's key is recognised. Some menus look at the key's code alone, so that a plain
// "H" or "P" (codes 72 and 80) moves the highlight like Up or Down.
enum class KeyMatch { Exact, CodeOnly };

struct ScreenKey {
  Key key;
  std::string_view name;  // how the key is written in the help and the manual page
  std::string_view help;
  std::function<Step()> handler;
  KeyMatch match = KeyMatch::Exact;

  bool matches(Key pressed) const {
    return match == KeyMatch::CodeOnly ? pressed.code == key.code : pressed == key;
  }
};

// A row of a screen's key table as it is written down, once, in the screen's source: the handler
// works on the screen's own state (the session, or the editor object). The rows are constant
// data, so the help texts can be read without a screen being open (the manual page is checked
// against them).
template <class Context>
struct KeyRow {
  Key key;
  std::string_view name;
  std::string_view help;
  Step (*handler)(Context&);
  KeyMatch match = KeyMatch::Exact;
};

// A key's name and help text, as the manual page lists them.
struct KeyHelp {
  std::string_view name;
  std::string_view help;
  friend bool operator==(const KeyHelp&, const KeyHelp&) = default;
};

template <class Context>
std::vector<ScreenKey> bind_keys(Context& context, std::span<const KeyRow<Context>> rows) {
  std::vector<ScreenKey> keys;
  for (const KeyRow<Context>& row : rows) {
    auto handler = row.handler;
    keys.push_back(
        ScreenKey{row.key, row.name, row.help, [&context, handler] { return handler(context); }, row.match});
  }
  return keys;
}

template <class Context>
std::vector<KeyHelp> help_of(std::span<const KeyRow<Context>> rows) {
  std::vector<KeyHelp> help;
  for (const KeyRow<Context>& row : rows) help.push_back({row.name, row.help});
  return help;
}

struct Screen {
  std::string_view name;       // what the screen is called
  std::function<void()> draw;  // run on opening: draws the screen and speaks what it says
  std::vector<ScreenKey> keys;
  std::function<Step(Key)> other_key;  // a key the table does not hold; null: it does nothing
};

// The first entry of `keys` that `pressed` matches, or null.
const ScreenKey* find_key(const std::vector<ScreenKey>& keys, Key pressed);

// Opens `screen` and runs it until a handler closes it; returns what that handler asked for.
// Ctrl-C is taken as Esc on a screen whose table does not hold it.
Next run_screen(Console& console, const Screen& screen);

}  // namespace qvl
