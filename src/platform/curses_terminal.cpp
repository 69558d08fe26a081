#include "platform/curses_terminal.h"

namespace qvl {
CursesTerminal::~CursesTerminal() = default;
void CursesTerminal::present(const ScreenModel&) {}
void CursesTerminal::bell() {}
Key CursesTerminal::wait_key() { return Key::plain(27); }
std::optional<Key> CursesTerminal::poll_key() { return std::nullopt; }
void CursesTerminal::begin_full_screen() {}
void CursesTerminal::suspend() {}
void CursesTerminal::resume() {}
void CursesTerminal::end(const ScreenModel&) {}
}  // namespace qvl
