// How a key is named when qvl says what it did with it ("z: no action"): a character as itself
// ("z", "W", a code page 437 letter as its byte), the others as the keyboard labels them
// ("Space", "Tab", "Ctrl-B", "Home", "Shift-F9", "Alt-F1").
#pragma once

#include <string>

#include "seams/keys.h"

namespace qvl {

std::string key_name(Key key);

}  // namespace qvl
