// The entry screen's actions and the keys that run them. An action is written once: its name,
// its help text, what it does and whether it drives the parser. The key table maps keys to
// actions, so F9 and "1" run one action with one help line, and Ctrl-F9 and "m" then "1" another.
// A numbered action (the bookmarks, the batch files) takes its number from the key. The manual
// page and the bundled help are checked against these tables (tests/unit/manual_keys_test.cpp).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "seams/keys.h"
#include "session/session.h"
#include "ui/next.h"

namespace qvl {

// Whether an action drives the parser over many entries, which decides what the end of the
// catalogue met inside it is called: after a plain step forward "END OF FILE", after a driver
// "Process complete", and after a search "not found" is said first.
enum class Drive { None, Jump, Search };

struct Action {
  std::string_view name;  // the action's own name, unique
  std::string_view help;  // for a numbered action "#" stands for the number
  Next (*run)(Session&, int number);
  Drive drive = Drive::None;
};

// A key that waits for a second one, 1 to 4, which gives `action` its number ("m" then "1" sets
// bookmark 1); and what row 24 says meanwhile.
struct KeyPrefix {
  Key key;
  std::string_view name;
  std::string_view prompt;
  const Action* action = nullptr;
};

struct KeyBinding {
  Key key;
  std::string_view name;  // how the key is written in the help ("F9", "1")
  const Action* action = nullptr;
  int number = 0;                     // for a numbered action
  const KeyPrefix* prefix = nullptr;  // the key comes second, after this prefix
};

// The key table, first keys and second keys of a prefix alike.
std::span<const KeyBinding> entry_screen_bindings();
std::span<const KeyPrefix> entry_screen_prefixes();

// The binding of `key` after `prefix` (null: a key of its own), or null for a key that does
// nothing there.
const KeyBinding* find_binding(const KeyPrefix* prefix, Key key);

// An action as the help lists it: its help text, numbered, and the names of every key that runs
// it ("Ctrl-F9", "m 1"), in the key table's order; one per action and number, in the order the
// key table first names them.
struct ActionHelp {
  std::string help;
  std::vector<std::string> keys;
  friend bool operator==(const ActionHelp&, const ActionHelp&) = default;
};
std::vector<ActionHelp> entry_screen_help();

// What a binding's action does, as the key table names it.
inline Next run_binding(const KeyBinding& binding, Session& session) {
  return binding.action->run(session, binding.number);
}

}  // namespace qvl
