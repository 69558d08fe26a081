// The one screen loop. Every screen of qvl is described by what it draws when it opens (speaking
// what it says on opening), a table of its keys and, where any other key does something, what
// that is; run_screen draws it and runs the handlers of the keys pressed until one closes it.
// A screen closes with a value that says what its opener is to do next: a Next for most, or a
// value of the screen's own (the help viewer's page turned or left, the configuration editor's
// section to open). The loop knows the console and keys alone, nothing of the session or the
// catalogue.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "seams/keys.h"
#include "ui/next.h"

namespace qvl {

// What a key's handler asks of the screen loop: wait for the next key on this screen, or close
// the screen and hand `result` to whoever opened it.
template <class Result>
class BasicStep {
 public:
  static BasicStep stay() { return BasicStep(false, Result{}); }
  static BasicStep close(Result result) { return BasicStep(true, result); }
  bool closes() const { return closes_; }
  Result result() const { return result_; }

 private:
  BasicStep(bool closes, Result result) : closes_(closes), result_(result) {}
  bool closes_;
  Result result_;
};
using Step = BasicStep<Next>;

// How a table's key is recognised. Some menus look at the key's code alone, so that a plain
// "H" or "P" (codes 72 and 80) moves the highlight like Up or Down.
enum class KeyMatch { Exact, CodeOnly };

inline bool key_matches(Key key, KeyMatch match, Key pressed) {
  return match == KeyMatch::CodeOnly ? pressed.code == key.code : pressed == key;
}

// A key of an open screen and what it does.
template <class Result>
struct BasicScreenKey {
  Key key;
  std::function<BasicStep<Result>()> handler;
  KeyMatch match = KeyMatch::Exact;

  bool matches(Key pressed) const { return key_matches(key, match, pressed); }
};
using ScreenKey = BasicScreenKey<Next>;

// A row of a screen's key table as it is written down, once, in the screen's source: the handler
// works on the screen's own state (the session, or the editor object). The rows are constant
// data, so the help texts can be read without a screen being open (the manual page is checked
// against them).
template <class Context, class Result = Next>
struct KeyRow {
  Key key;
  std::string_view name;  // how the key is written in the help and the manual page
  std::string_view help;
  BasicStep<Result> (*handler)(Context&);
  KeyMatch match = KeyMatch::Exact;
};

// A key's name and help text, as the manual page lists them.
struct KeyHelp {
  std::string_view name;
  std::string_view help;
  friend bool operator==(const KeyHelp&, const KeyHelp&) = default;
};

template <class Context, class Result, std::size_t N>
std::vector<BasicScreenKey<Result>> bind_keys(Context& context,
                                              const std::array<KeyRow<Context, Result>, N>& rows) {
  std::vector<BasicScreenKey<Result>> keys;
  for (const KeyRow<Context, Result>& row : rows) {
    auto handler = row.handler;
    keys.push_back(
        BasicScreenKey<Result>{row.key, [&context, handler] { return handler(context); }, row.match});
  }
  return keys;
}

template <class Context, class Result, std::size_t N>
std::vector<KeyHelp> help_of(const std::array<KeyRow<Context, Result>, N>& rows) {
  std::vector<KeyHelp> help;
  for (const KeyRow<Context, Result>& row : rows) help.push_back({row.name, row.help});
  return help;
}

template <class Result>
struct BasicScreen {
  std::string_view name;       // what the screen is called
  std::function<void()> draw;  // run on opening: draws the screen and speaks what it says
  std::vector<BasicScreenKey<Result>> keys;
  std::function<BasicStep<Result>(Key)> other_key;  // a key the table does not hold; null: it does nothing
};
using Screen = BasicScreen<Next>;

// The first entry of `keys` that `pressed` matches, or null.
template <class Result>
const BasicScreenKey<Result>* find_key(const std::vector<BasicScreenKey<Result>>& keys, Key pressed) {
  for (const BasicScreenKey<Result>& entry : keys) {
    if (entry.matches(pressed)) return &entry;
  }
  return nullptr;
}

// Opens `screen` and runs it until a handler closes it; returns what that handler asked for.
// Ctrl-C is taken as Esc on a screen whose table does not hold it.
template <class Result>
Result run_screen(Console& console, const BasicScreen<Result>& screen) {
  if (screen.draw) screen.draw();
  for (;;) {
    Key pressed = console.wait_key();
    const BasicScreenKey<Result>* entry = find_key(screen.keys, pressed);
    if (entry == nullptr) {
      // A screen that gives Ctrl-C no meaning of its own takes it as Esc.
      pressed = interrupt_as_escape(pressed);
      entry = find_key(screen.keys, pressed);
    }
    BasicStep<Result> step = BasicStep<Result>::stay();
    if (entry != nullptr) {
      step = entry->handler();
    } else if (screen.other_key) {
      step = screen.other_key(pressed);
    }
    if (step.closes()) return step.result();
  }
}

}  // namespace qvl
