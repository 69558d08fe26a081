// The entry screen's key map: one table of keys, what they do (the help text), and the action.
#pragma once

#include <span>
#include <string_view>

#include "session/session.h"

namespace qvl {

// Whether an action drives the parser over many entries, which decides what the end of the
// catalogue met inside it is called: after a plain step forward "END OF FILE", after a driver
// "Process complete", and after a search "not found" is said first.
enum class Drive { None, Jump, Search };

struct KeyBinding {
  Key key;
  std::string_view name;  // how the key is written in the help
  std::string_view help;
  Next (*action)(Session&);
  Drive drive = Drive::None;
};

std::span<const KeyBinding> entry_screen_keys();

// The action bound to `key`, or null for a key that does nothing.
const KeyBinding* find_binding(Key key);

}  // namespace qvl
