// A key as qvl's screens see it: one character (Enter 13, Esc 27, Backspace 8, Ctrl-A 1 ...) or
// an extended key given by its scan code. Both kinds may carry the same number (the character 59
// and F1, scan code 59); they are told apart by `extended`.
#pragma once

#include <cstdint>

namespace qvl {

struct Key {
  bool extended = false;
  std::uint8_t code = 0;

  static constexpr Key plain(std::uint8_t c) { return Key{false, c}; }
  static constexpr Key scan(std::uint8_t s) { return Key{true, s}; }
  constexpr bool is_plain(std::uint8_t c) const { return !extended && code == c; }
  friend constexpr bool operator==(Key, Key) = default;
};

namespace keys {
inline constexpr std::uint8_t kCtrlA = 1;
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kCtrlN = 14;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;
}  // namespace keys

// Ctrl-C backs out as Esc does wherever a screen gives it no meaning of its own (a prompt, a
// menu, the entry screen, a long move): the key a reader presses to get out anywhere.
constexpr Key interrupt_as_escape(Key key) {
  return key.is_plain(keys::kCtrlC) ? Key::plain(keys::kEsc) : key;
}

namespace scan {
// An extended key qvl has no code of its own for (Shift-F1, say): it reaches the screens, which
// answer it, but no table binds it.
inline constexpr std::uint8_t kUnnamed = 0;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kAltE = 18;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kShiftF9 = 92;
inline constexpr std::uint8_t kShiftF10 = 93;
inline constexpr std::uint8_t kCtrlF9 = 102;
inline constexpr std::uint8_t kCtrlF10 = 103;
inline constexpr std::uint8_t kAltF1 = 104;  // Alt-F1..Alt-F4 are 104..107
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kShiftF12 = 136;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kCtrlF12 = 138;
constexpr std::uint8_t function_key(int n) {  // F1..F12
  return static_cast<std::uint8_t>(n <= 10 ? kF1 + n - 1 : kF11 + n - 11);
}
}  // namespace scan

}  // namespace qvl
