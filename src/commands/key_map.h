// The entry screen's key map: one table of keys, what they do (the help text), and the action.
#pragma once

#include <span>
#include <string_view>

#include "browse/navigation.h"
#include "session/session.h"

namespace qvl {

struct KeyBinding {
  Key key;
  std::string_view name;  // how the key is written in the help
  std::string_view help;
  Next (*action)(Session&);
  // The end-of-file prompt's text should the catalogue end inside the action.
  EndOfFileText at_end = EndOfFileText::AfterStep;
};

std::span<const KeyBinding> entry_screen_keys();

// The action bound to `key`, or null for a key that does nothing.
const KeyBinding* find_binding(Key key);

}  // namespace qvl
