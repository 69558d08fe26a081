/*
 * Turns a key into the text that names it. The key's extended flag picks one of two lookups, since
 * the same code means different keys in each: 72 is Up when extended and the letter H when plain.
 * Extended codes are tried against a table of named keys, then as function keys, and end in a
 * general phrase, so a name is never empty.
 */
#include "ui/key_names.h"

#include <array>
#include <utility>

namespace qvl {
namespace {

std::string numbered(std::string_view name, int n) { return std::string(name) + std::to_string(n); }

// Each range counts up from its first code, so kF1 + 4 gives F5 and kShiftF9 + 1 gives Shift-F10.
// An empty result means the code is no function key; extended_name relies on that to fall through.
std::string function_key_name(std::uint8_t code) {
  if (code >= scan::kF1 && code < scan::kF1 + 10) return numbered("F", code - scan::kF1 + 1);
  if (code == scan::kF11 || code == scan::kF12) return numbered("F", code - scan::kF11 + 11);
  if (code >= scan::kShiftF9 && code <= scan::kShiftF10)
    return numbered("Shift-F", code - scan::kShiftF9 + 9);
  if (code >= scan::kShiftF11 && code <= scan::kShiftF12) {
    return numbered("Shift-F", code - scan::kShiftF11 + 11);
  }
  if (code >= scan::kCtrlF9 && code <= scan::kCtrlF10) return numbered("Ctrl-F", code - scan::kCtrlF9 + 9);
  if (code >= scan::kCtrlF11 && code <= scan::kCtrlF12) return numbered("Ctrl-F", code - scan::kCtrlF11 + 11);
  if (code >= scan::kAltF1 && code < scan::kAltF1 + 4) return numbered("Alt-F", code - scan::kAltF1 + 1);
  return {};
}

std::string extended_name(std::uint8_t code) {
  constexpr std::array<std::pair<std::uint8_t, std::string_view>, 11> kNamed{{
      {scan::kUp, "Up"},
      {scan::kDown, "Down"},
      {scan::kLeft, "Left"},
      {scan::kRight, "Right"},
      {scan::kPgUp, "PgUp"},
      {scan::kPgDn, "PgDn"},
      {scan::kHome, "Home"},
      {scan::kEnd, "End"},
      {scan::kInsert, "Insert"},
      {scan::kDelete, "Delete"},
      {scan::kShiftTab, "Shift-Tab"},
  }};
  for (const auto& [named, name] : kNamed) {
    if (named == code) return std::string(name);
  }
  if (code == scan::kAltE) return "Alt-E";
  if (std::string name = function_key_name(code); !name.empty()) return name;
  return "this key";
}

// The named cases have to come before the Ctrl range, which would otherwise claim Tab (9) as
// Ctrl-I. Code 2 reaches that range and becomes 2 + 64 = 66, Ctrl-B.
std::string plain_name(std::uint8_t code) {
  switch (code) {
    case keys::kEnter:
      return "Enter";
    case keys::kEsc:
      return "Esc";
    case keys::kSpace:
      return "Space";
    case keys::kBackspace:
    case 127:
      return "Backspace";
    case '\t':
      return "Tab";
    default:
      break;
  }
  // Ctrl-A is 1 ... Ctrl-Z 26; 0 and 28 to 31 are Ctrl-@ and Ctrl-\ ] ^ _.
  if (code < keys::kSpace) return "Ctrl-" + std::string(1, static_cast<char>(code + 64));
  return std::string(1, static_cast<char>(code));
}

}  // namespace

std::string key_name(Key key) { return key.extended ? extended_name(key.code) : plain_name(key.code); }

}  // namespace qvl
