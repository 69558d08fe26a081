// term.h defines every capability name as a macro (bell, lines, columns ...), so it is kept out
// of the files that hold curses code of their own.
#include "platform/terminfo_probe.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace qvl {
namespace {

constexpr const char* kWhatQvlNeeds =
    "set TERM to your terminal's type (for example TERM=linux on the console or TERM=xterm-256color "
    "in a graphical terminal).";

bool usable(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// Loads the terminal description once, unless curses already has.
bool description_loaded() {
  if (cur_term != nullptr) return true;
  int error = 0;
  return ::setupterm(nullptr, STDOUT_FILENO, &error) == OK;
}

std::string parameterised(const char* name, int value) {
  const char* capability = ::tigetstr(name);
  if (!usable(capability)) return {};
  const char* sequence = ::tiparm(capability, value);
  return sequence == nullptr ? std::string() : std::string(sequence);
}

}  // namespace

std::string cursor_addressing_refusal() {
  const char* term = std::getenv("TERM");
  const std::string start = "qvl needs a terminal that can move its cursor";
  if (term == nullptr || *term == '\0') return start + ", but TERM is not set: " + kWhatQvlNeeds;
  const bool loaded_here = cur_term == nullptr;
  if (!description_loaded()) {
    return start + ", but the terminal type TERM=" + term + " is not known here: " + kWhatQvlNeeds;
  }
  const bool can_move = usable(::tigetstr("cup"));
  // curses loads a description of its own when the full-screen view starts.
  if (loaded_here) ::del_curterm(cur_term);
  if (!can_move) return start + ", and TERM=" + term + " names one that cannot: " + kWhatQvlNeeds;
  return {};
}

std::string text_color_sequence(int ansi_fg, bool bright, int ansi_bg) {
  if (!description_loaded() || ::tigetnum("colors") < 8) return {};
  std::string out = reset_attributes_sequence();
  const bool sixteen = ::tigetnum("colors") >= 16;
  if (bright && !sixteen) {
    const char* bold = ::tigetstr("bold");
    if (usable(bold)) out += bold;
  }
  out += parameterised("setaf", ansi_fg + ((bright && sixteen) ? 8 : 0));
  out += parameterised("setab", ansi_bg);
  return out;
}

std::string clear_to_line_end_sequence() {
  if (!description_loaded()) return {};
  const char* clear = ::tigetstr("el");
  return usable(clear) ? std::string(clear) : std::string();
}

std::string reset_attributes_sequence() {
  if (!description_loaded() || ::tigetnum("colors") < 8) return {};
  const char* reset = ::tigetstr("sgr0");
  return usable(reset) ? std::string(reset) : std::string();
}

}  // namespace qvl
