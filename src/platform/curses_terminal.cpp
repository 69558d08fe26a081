#include "platform/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/terminfo_probe.h"
#include "text/cp437.h"

namespace qvl {
namespace {

// What a signal handler needs to put the terminal back: saved before curses starts, written with
// async-signal-safe calls only.
struct RestoreState {
  int fd = STDOUT_FILENO;  // the terminal the screen is shown on
  termios saved{};
  bool have_saved = false;
  volatile sig_atomic_t active = 0;
  // normal attributes, cursor visible, keypad back in its normal mode, leave alternate screen
  std::array<char, 256> sequence{};
  std::size_t sequence_length = 0;
};
RestoreState g_restore;

void append_capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  const std::size_t length = std::strlen(value);
  if (g_restore.sequence_length + length >= g_restore.sequence.size()) return;
  std::memcpy(g_restore.sequence.data() + g_restore.sequence_length, value, length);
  g_restore.sequence_length += length;
}

void restore_from_signal() {
  if (!g_restore.active) return;
  g_restore.active = 0;
  if (g_restore.sequence_length > 0) {
    [[maybe_unused]] const ssize_t put =
        ::write(g_restore.fd, g_restore.sequence.data(), g_restore.sequence_length);
  }
  if (g_restore.have_saved) ::tcsetattr(g_restore.fd, TCSAFLUSH, &g_restore.saved);
}

extern "C" void on_fatal_signal(int signal_number) {
  restore_from_signal();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Every signal whose default action ends the process; each must give the terminal back first.
// (SIGPIPE and SIGXFSZ are ignored instead, in main: a speech listener or output reader that
// goes away, or a file size limit, makes a write fail, which its writer handles.)
constexpr std::array kTerminatingSignals{
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  auto catch_signal = [&action](int signal_number) {
    struct sigaction old {};
    // A signal the user's shell started qvl ignoring (nohup, a batch job) stays ignored.
    if (sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    sigaction(signal_number, &action, nullptr);
  };
  for (int signal_number : kTerminatingSignals) catch_signal(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) catch_signal(signal_number);
}

// True when standard input can give no more keys: hung up, closed, or at its end (readable, yet
// the read that curses just made gave nothing).
bool keyboard_gone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) <= 0) return false;
  return (input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Function-key sequences of xterm-like terminals, for terminals whose description lacks them.
// Modifier 2 is Shift, 5 Ctrl, 3 Alt; ncurses numbers them as F13-F24, F25-F36, F49-F60.
void define_modified_function_keys() {
  static constexpr std::array<const char*, 12> kFinal{"P",  "Q",  "R",  "S",  "15", "17",
                                                      "18", "19", "20", "21", "23", "24"};
  static constexpr std::array<std::pair<int, int>, 3> kModifiers{{{2, 12}, {5, 24}, {3, 48}}};
  for (const auto& [modifier, offset] : kModifiers) {
    for (int n = 1; n <= 12; ++n) {
      const std::string tail = kFinal[n - 1];
      const std::string sequence = n <= 4 ? "\033[1;" + std::to_string(modifier) + tail
                                          : "\033[" + tail + ";" + std::to_string(modifier) + "~";
      if (key_defined(sequence.c_str()) == 0) define_key(sequence.c_str(), KEY_F(offset + n));
    }
  }
}

// The terminal the keyboard's user looks at when standard output goes elsewhere (a pipe, a file):
// the screen is shown there, and standard output gets only the text left at the end.
constexpr const char* kControllingTerminal = "/dev/tty";

int open_controlling_terminal() { return ::open(kControllingTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC); }

std::optional<std::uint8_t> function_key_scan(int n) {
  if (n >= 1 && n <= 12) return scan::function_key(n);
  switch (n) {
    case 21:
      return scan::kShiftF9;
    case 22:
      return scan::kShiftF10;
    case 23:
      return scan::kShiftF11;
    case 24:
      return scan::kShiftF12;
    case 33:
      return scan::kCtrlF9;
    case 34:
      return scan::kCtrlF10;
    case 35:
      return scan::kCtrlF11;
    case 36:
      return scan::kCtrlF12;
    default:
      break;
  }
  if (n >= 49 && n <= 52) return static_cast<std::uint8_t>(scan::kAltF1 + n - 49);
  return std::nullopt;
}

// The code page 437 byte for a typed character, if it has one.
std::optional<std::uint8_t> cp437_byte_for(wchar_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<std::uint8_t>(ch);
  for (int byte = 128; byte < 256; ++byte) {
    if (text::cp437_code_point(static_cast<unsigned char>(byte)) == static_cast<char32_t>(ch)) {
      return static_cast<std::uint8_t>(byte);
    }
  }
  return std::nullopt;
}

void append_cell_text(std::string& out, const Cell& cell) {
  if (!cell.utf8) {
    text::append_cp437_as_utf8(out, cell.ch);
    return;
  }
  out.push_back(static_cast<char>(cell.ch));
  for (int i = 0; i < cell.utf8_tail_length; ++i) out.push_back(static_cast<char>(cell.utf8_tail[i]));
}

// One printed line (see printed_lines), in the colours it was drawn in when `colored`.
void append_printed_line(std::string& out, const std::vector<Cell>& line, bool colored) {
  int fg = -1;
  int bg = -1;
  for (const Cell& cell : line) {
    if (cell.continuation) continue;  // the wide character before it covers it
    if (colored && (cell.fg != fg || cell.bg != bg)) {
      fg = cell.fg;
      bg = cell.bg;
      out += text_color_sequence(palette_color(cell.fg), cell.fg >= 8, palette_color(cell.bg));
    }
    append_cell_text(out, cell);
  }
}

}  // namespace

CursesTerminal::~CursesTerminal() {
  leave();
  if (screen_ != nullptr) ::delscreen(screen_);
  if (screen_out_ != nullptr && screen_out_ != stdout) std::fclose(screen_out_);
}

bool CursesTerminal::open_screen_output() {
  if (screen_out_ != nullptr) return true;
  if (::isatty(STDOUT_FILENO) == 1) {
    screen_out_ = stdout;
    screen_fd_ = STDOUT_FILENO;
    return true;
  }
  const int fd = open_controlling_terminal();
  if (fd < 0) return false;
  screen_out_ = ::fdopen(fd, "w");
  if (screen_out_ == nullptr) {
    ::close(fd);
    return false;
  }
  screen_fd_ = fd;
  return true;
}

void CursesTerminal::begin_full_screen() {
  if (active_) return;
  if (!open_screen_output()) {
    // Start-up asked full_screen_refusal first; a terminal that went away since is a hang-up.
    throw InputEnded{};
  }
  g_restore.fd = screen_fd_;
  // curses sets the modes of the terminal it writes to, so those are the ones to restore.
  if (::tcgetattr(screen_fd_, &g_restore.saved) == 0) g_restore.have_saved = true;
  ::setlocale(LC_ALL, "");
  if (screen_ == nullptr) screen_ = ::newterm(nullptr, screen_out_, stdin);
  if (screen_ == nullptr) throw InputEnded{};
  ::set_term(screen_);
  ::raw();
  ::noecho();
  ::nonl();
  ::keypad(stdscr, TRUE);
  ::meta(stdscr, TRUE);
  ::set_escdelay(25);
  ::leaveok(stdscr, FALSE);
  ::curs_set(1);
  if (::has_colors()) {
    ::start_color();
  }
  define_modified_function_keys();
  output_.start();
  g_restore.sequence_length = 0;
  append_capability("sgr0");
  append_capability("cnorm");
  append_capability("rmkx");  // keypad(TRUE) switched the keypad to application mode
  append_capability("rmcup");
  g_restore.active = 1;
  install_signal_handlers();
  active_ = true;
  have_screen_ = false;
  shown_.reset();
}

void CursesTerminal::leave() {
  if (!active_) return;
  active_ = false;
  g_restore.active = 0;
  tell_curses_the_cursor();
  ::endwin();
}

std::string CursesTerminal::full_screen_refusal() const {
  if (std::string refusal = cursor_addressing_refusal(); !refusal.empty()) return refusal;
  if (::isatty(STDOUT_FILENO) != 1) {
    const int fd = open_controlling_terminal();
    if (fd < 0) {
      return "qvl needs a terminal to show its screen on: standard output is not one, and there is no "
             "terminal to open (" +
             std::string(kControllingTerminal) + ")";
    }
    ::close(fd);
  }
  return {};
}

void CursesTerminal::end(const ScreenModel& final_screen) {
  leave();
  // The last screen stays readable on the normal terminal, up to its last non-empty row. Rows
  // that ran on into the next are printed as one line, so the terminal (or whatever reads a
  // pipe) wraps them whole; a terminal gets the colours they were drawn in.
  // A pipe or a file gets the plain text, without a single terminal code.
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  const bool colored = terminal && !reset_attributes_sequence().empty();
  // Each line also clears what the terminal showed behind its end (a shell's lines after Alt-E).
  const std::string line_end = (colored ? reset_attributes_sequence() : std::string()) +
                               (terminal ? clear_to_line_end_sequence() : std::string()) + "\n";
  std::string out;
  for (const std::vector<Cell>& line : printed_lines(final_screen)) {
    append_printed_line(out, line, colored);
    out += line_end;
  }
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
}

void CursesTerminal::hang_up(std::string_view why) {
  leave();
  report(why);
}

void CursesTerminal::report(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void CursesTerminal::suspend() {
  if (!active_) return;
  ::def_prog_mode();
  tell_curses_the_cursor();
  ::endwin();
  g_restore.active = 0;
  // The child starts on a clear screen, not on whatever the terminal showed before qvl.
  send(output_.clear_screen());
}

void CursesTerminal::resume() {
  if (!active_) return;
  ::reset_prog_mode();
  g_restore.active = 1;
  if (have_screen_) repaint();
}

int CursesTerminal::terminal_char_width(char32_t code_point) {
  const int width = ::wcwidth(static_cast<wchar_t>(code_point));
  return width < 0 ? 1 : width;  // an unprintable character still takes its cell in the model
}

bool CursesTerminal::can_show() const { return !active_ || (LINES >= kScreenRows && COLS >= kScreenCols); }

bool CursesTerminal::ensure_size() {
  if (LINES >= kScreenRows && COLS >= kScreenCols) {
    too_small_ = false;
    return true;
  }
  if (!resize_requested_) {
    resize_requested_ = true;
    // The xterm window-size request; VTE and xterm honour it, others ignore it.
    send("\033[8;25;80t");
  }
  // Said each time the terminal becomes too small, and again at each new size while it stays so.
  if (!too_small_ || COLS != size_said_cols_ || LINES != size_said_rows_) {
    too_small_ = true;
    size_said_cols_ = COLS;
    size_said_rows_ = LINES;
    show_size_screen();
  }
  return false;
}

void CursesTerminal::show_size_screen() {
  // curses does not know what qvl's own output left on the terminal: it clears all first.
  ::clear();
  const std::vector<std::string> lines = too_small_lines(COLS, LINES);
  for (int row = 0; row < LINES && row < static_cast<int>(lines.size()); ++row) {
    mvaddnstr(row, 0, lines[static_cast<std::size_t>(row)].c_str(), COLS);
  }
  move(0, 0);  // where a braille display shows the start of the message
  refresh();
  shown_.reset();
  output_.forget_attributes();
  notices_.cancel();  // a size said a moment ago is out of date
  notices_.speak(too_small_text(COLS, LINES));
}

void CursesTerminal::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(screen_fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

void CursesTerminal::draw(const Frame& frame) {
  std::string bytes;
  if (!shown_) {
    // What the terminal shows is unknown: curses flushes what it has pending and clears, then
    // the terminal is cleared in the screen's colours and the frame sent in full.
    ::clear();
    ::refresh();
    output_.forget_attributes();
    bool blank_is_normal = false;
    bytes = output_.clear_bytes(blank_is_normal);
    if (blank_is_normal) shown_.emplace();
  }
  bytes += output_.frame_bytes(frame, shown_ ? &*shown_ : nullptr);
  send(bytes);
  shown_ = frame.screen;
}

void CursesTerminal::show_after_resize() {
  repaint();
  if (held_) {
    held_ = false;
    frame_shown();
  }
}

void CursesTerminal::tell_curses_the_cursor() {
  // Frames are sent past curses, so it does not know where the cursor is; endwin moves it from
  // where curses believes it to be. Unknown (-1) makes curses address it absolutely.
  if (!have_screen_ || !shown_) return;
  // mvcur writes through stdout (putchar), which may be a pipe: for its moment, stdout is the
  // screen's terminal (glibc lets stdout be set like any variable).
  std::FILE* const standard_output = stdout;
  std::fflush(standard_output);
  stdout = screen_out_;
  ::mvcur(-1, -1, last_.row() - 1, last_.col() - 1);
  std::fflush(stdout);
  stdout = standard_output;
}

void CursesTerminal::repaint() {
  shown_.reset();
  draw(Frame{last_, last_spoken_});
  last_spoken_.clear();
}

bool CursesTerminal::present(const Frame& frame) {
  last_ = frame.screen;
  have_screen_ = true;
  if (!active_) return true;
  if (!ensure_size()) {
    // Kept whole, spoken texts and all, for when the terminal is large enough.
    last_spoken_.assign(frame.spoken.begin(), frame.spoken.end());
    held_ = true;
    return false;
  }
  last_spoken_.clear();
  draw(frame);
  return true;
}

void CursesTerminal::bell() {
  if (active_) {
    ::beep();
  } else if (::isatty(STDOUT_FILENO) == 1) {  // a pipe gets no terminal codes
    std::fputc('\a', stdout);
    std::fflush(stdout);
  }
}

std::optional<Key> CursesTerminal::translate(int status, unsigned int ch) {
  if (status == KEY_CODE_YES) {
    if (ch >= static_cast<unsigned>(KEY_F(1)) && ch <= static_cast<unsigned>(KEY_F(63))) {
      if (auto code = function_key_scan(static_cast<int>(ch - KEY_F0))) return Key::scan(*code);
      return Key::scan(scan::kUnnamed);
    }
    // Every key reaches the screens, so that one qvl has no use for is answered, not lost.
    switch (ch) {
      case KEY_UP:
        return Key::scan(scan::kUp);
      case KEY_DOWN:
        return Key::scan(scan::kDown);
      case KEY_LEFT:
        return Key::scan(scan::kLeft);
      case KEY_RIGHT:
        return Key::scan(scan::kRight);
      case KEY_PPAGE:
        return Key::scan(scan::kPgUp);
      case KEY_NPAGE:
        return Key::scan(scan::kPgDn);
      case KEY_HOME:
        return Key::scan(scan::kHome);
      case KEY_END:
        return Key::scan(scan::kEnd);
      case KEY_IC:
        return Key::scan(scan::kInsert);
      case KEY_DC:
        return Key::scan(scan::kDelete);
      case KEY_BTAB:
        return Key::scan(scan::kShiftTab);
      case KEY_ENTER:
        return Key::plain(keys::kEnter);
      case KEY_BACKSPACE:
        return Key::plain(keys::kBackspace);
      default:
        return Key::scan(scan::kUnnamed);
    }
  }
  if (ch == '\r' || ch == '\n') return Key::plain(keys::kEnter);
  if (ch == 127 || ch == 8) return Key::plain(keys::kBackspace);
  if (ch < 32) return Key::plain(static_cast<std::uint8_t>(ch));
  if (utf8_input_ && ch >= 128) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state);
    if (length == static_cast<std::size_t>(-1) || length == 0) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i)
      pending_.push_back(Key::plain(static_cast<std::uint8_t>(bytes[i])));
    return Key::plain(static_cast<std::uint8_t>(bytes[0]));
  }
  if (auto byte = cp437_byte_for(static_cast<wchar_t>(ch))) return Key::plain(*byte);
  return std::nullopt;
}

std::optional<Key> CursesTerminal::read_key(bool block) {
  if (!pending_.empty()) {
    const Key key = pending_.front();
    pending_.pop_front();
    return key;
  }
  int failed_reads = 0;
  for (;;) {
    timeout(block ? -1 : 0);
    wint_t ch = 0;
    const int status = get_wch(&ch);
    if (status == ERR) {
      if (!block) return std::nullopt;
      // A blocking read fails only when a signal cut it short or the input is gone; a second
      // failure in a row with the input still gone is no accident.
      if (keyboard_gone() && ++failed_reads >= 2) throw InputEnded{};
      continue;
    }
    failed_reads = 0;
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
      if (ensure_size() && have_screen_) show_after_resize();
      continue;
    }
    if (status == OK && ch == keys::kEsc) {
      // Esc alone, or Esc followed at once by a key: Alt-E arrives as Esc e.
      timeout(25);
      wint_t next = 0;
      const int next_status = get_wch(&next);
      if (next_status == OK && (next == 'e' || next == 'E')) return Key::scan(scan::kAltE);
      if (next_status != ERR) unget_wch(static_cast<wchar_t>(next));
      return Key::plain(keys::kEsc);
    }
    if (auto key = translate(status, static_cast<unsigned>(ch))) return key;
    if (!block) return std::nullopt;
  }
}

Key CursesTerminal::wait_key() {
  if (!active_) begin_full_screen();
  for (;;) {
    const auto key = read_key(true);
    if (!key) continue;
    if (ensure_size()) return *key;
    // While the terminal is too small, Esc, q and Ctrl-C leave qvl; other keys are dropped, as
    // nothing they would act on can be seen.
    if (leaves_size_screen(*key)) throw LeftTooSmall{};
  }
}

std::optional<Key> CursesTerminal::poll_key() {
  if (!active_) return std::nullopt;
  return read_key(false);
}

}  // namespace qvl
