#include "platform/terminal_output.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>

#include <climits>
#include <cstring>
#include <cwchar>

#include "text/cp437.h"

namespace qvl {
namespace {

// ncurses colour numbers of the text palette: DOS 1 is blue and 4 is red, unlike curses.
constexpr std::array<int, 8> kCursesColor{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

std::string capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// tputs hands its bytes to a plain function: it appends them here.
std::string* g_tputs_target = nullptr;

extern "C" int append_tputs_byte(int byte) {
  g_tputs_target->push_back(static_cast<char>(byte));
  return byte;
}

// A terminfo string as the terminal must get it: tputs carries out its padding ("$<5>").
void append_padded(std::string& out, const char* value) {
  if (value == nullptr) return;
  g_tputs_target = &out;
  tputs(value, 1, append_tputs_byte);
  g_tputs_target = nullptr;
}

std::string with_parameter(const std::string& format, int value) {
  std::string out;
  if (!format.empty()) append_padded(out, tiparm(format.c_str(), value));
  return out;
}

std::string padded(const std::string& value) {
  std::string out;
  append_padded(out, value.c_str());
  return out;
}

// One character in the locale's encoding, or "?" where it has none.
std::string encoded(char32_t code_point) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(code_point), &state);
  if (length == static_cast<std::size_t>(-1) || length == 0) return "?";
  return std::string(bytes, length);
}

}  // namespace

int palette_color(int dos_color) { return kCursesColor[static_cast<std::size_t>(dos_color & 7)]; }

void TerminalOutput::start() {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int byte = 0; byte < 256; ++byte) {
    glyphs_[byte] = encoded(text::cp437_code_point(static_cast<unsigned char>(byte)));
  }
  cursor_address_ = capability("cup");
  clear_to_end_ = padded(capability("el"));
  clear_screen_ = padded(capability("clear"));
  erase_in_colour_ = flag("bce");
  last_cell_scrolls_ = flag("am") && !flag("xenl");
  // The strings for every colour pair of the palette, made once.
  const std::string normal = padded(capability("sgr0"));
  const std::string bold = padded(capability("bold"));
  const std::string foreground = capability("setaf");
  const std::string background = capability("setab");
  const bool colours = has_colors() && !foreground.empty() && !background.empty();
  const bool sixteen = colours && COLORS >= 16;
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 16; ++bg) {
      std::string& out = attributes_[fg + 16 * bg];
      out = normal;
      if (fg >= 8 && !sixteen) out += bold;
      if (!colours) continue;
      out += with_parameter(foreground, kCursesColor[fg & 7] + ((sixteen && fg >= 8) ? 8 : 0));
      out += with_parameter(background, kCursesColor[bg & 7]);
    }
  }
  current_attributes_ = -1;
}

void TerminalOutput::append_attributes(std::string& out, const Cell& cell) {
  const int index = cell.fg + 16 * cell.bg;
  if (index == current_attributes_) return;
  out += attributes_[index];
  current_attributes_ = index;
}

void TerminalOutput::append_cell(std::string& out, const Cell& cell) const {
  if (cell.continuation) return;  // the wide character before it covers it
  if (!cell.utf8) {
    out += glyphs_[cell.ch];
  } else if (utf8_) {
    out += ScreenModel::cell_text(cell);
  } else {
    out += '?';
  }
}

void TerminalOutput::append_move(std::string& out, int row, int col) const {
  if (cursor_address_.empty()) return;
  append_padded(out, tiparm(cursor_address_.c_str(), row - 1, col - 1));
}

std::string TerminalOutput::frame_bytes(const Frame& frame, const ScreenModel* shown) {
  std::string out;
  const ScreenModel& screen = frame.screen;
  int cursor_row = 0;  // where the terminal's cursor is, when known
  int cursor_col = 0;
  for (const SentRun& run : plan_frame(frame, shown)) {
    if (run.row != cursor_row || run.col != cursor_col) append_move(out, run.row, run.col);
    const int end = run.col + run.cells;
    // Past column 80 the terminal wraps or stays, depending on its width: move there afresh.
    cursor_row = end <= kScreenCols ? run.row : 0;
    cursor_col = end;
    for (int col = run.col; col < end; ++col) {
      const Cell& cell = screen.cell(run.row, col);
      if (run.row == kScreenRows && col == kScreenCols && last_cell_scrolls_) break;
      append_attributes(out, cell);
      // The row blank from here on: one erase, where it paints the blanks in the right colour.
      if (cell.ch == ' ' && !cell.utf8 && erase_in_colour_ && !clear_to_end_.empty()) {
        bool blank_to_end = true;
        for (int rest = col; rest <= kScreenCols && blank_to_end; ++rest) {
          const Cell& other = screen.cell(run.row, rest);
          blank_to_end = other.ch == ' ' && !other.utf8 && other.bg == cell.bg && other.fg == cell.fg;
        }
        if (blank_to_end && (end > kScreenCols || end - col > static_cast<int>(clear_to_end_.size()))) {
          out += clear_to_end_;
          cursor_col = col;  // erasing leaves the cursor where it is
          break;
        }
      }
      append_cell(out, cell);
    }
  }
  if (screen.row() != cursor_row || screen.col() != cursor_col) append_move(out, screen.row(), screen.col());
  return out;
}

std::string TerminalOutput::clear_bytes(bool& blank_is_normal) {
  std::string out;
  append_attributes(out, Cell{});
  out += clear_screen_;
  blank_is_normal = erase_in_colour_ && !clear_screen_.empty();
  return out;
}

}  // namespace qvl
