/*
 * Runs a whole session from a key script, with no real screen or keyboard, and gathers what was
 * shown, spoken and run. The script is parsed in full first; the terminal then hands out its keys
 * one at a time and carries out resizes where they stand in it. While the terminal is too small,
 * the latest frame is held back and sent once the size suffices. A script that runs out leaves the
 * program by an exception, and what was gathered until then is still returned.
 */
#include "harness/headless.h"

#include <cstdio>
#include <stdexcept>

#include "formats/linked_readers.h"
#include "platform/posix_filesystem.h"
#include "shell/startup.h"

namespace qvl::testing {
namespace {

// Appending keeps GCC 12's -O3 -Werror=restrict quiet: "F" + std::to_string(n) inlines into an
// insert it wrongly reports as an overlapping copy.
std::string numbered(std::string_view prefix, int n) {
  std::string name(prefix);
  name += std::to_string(n);
  return name;
}

std::optional<Key> named_key(std::string_view name) {
  // Built once, on the first call. std::less<> lets find take the string_view without making a
  // std::string.
  static const std::map<std::string, Key, std::less<>> kNames = [] {
    std::map<std::string, Key, std::less<>> names{
        {"Enter", Key::plain(keys::kEnter)},
        {"Esc", Key::plain(keys::kEsc)},
        {"Space", Key::plain(keys::kSpace)},
        {"BS", Key::plain(keys::kBackspace)},
        {"Up", Key::scan(scan::kUp)},
        {"Down", Key::scan(scan::kDown)},
        {"PgUp", Key::scan(scan::kPgUp)},
        {"PgDn", Key::scan(scan::kPgDn)},
        {"S-F9", Key::scan(scan::kShiftF9)},
        {"S-F10", Key::scan(scan::kShiftF10)},
        {"S-F11", Key::scan(scan::kShiftF11)},
        {"S-F12", Key::scan(scan::kShiftF12)},
        {"C-F9", Key::scan(scan::kCtrlF9)},
        {"C-F10", Key::scan(scan::kCtrlF10)},
        {"C-F11", Key::scan(scan::kCtrlF11)},
        {"C-F12", Key::scan(scan::kCtrlF12)},
        {"A-e", Key::scan(scan::kAltE)},
        {"C-a", Key::plain(keys::kCtrlA)},
        {"C-n", Key::plain(keys::kCtrlN)},
        {"lt", Key::plain('<')},
        {"Home", Key::scan(scan::kHome)},
        {"End", Key::scan(scan::kEnd)},
        {"Left", Key::scan(scan::kLeft)},
        {"Right", Key::scan(scan::kRight)},
        {"Tab", Key::plain('\t')},
        {"Del", Key::scan(scan::kDelete)},
        {"Ctrl-C", Key::plain(keys::kCtrlC)},
    };
    for (int n = 1; n <= 12; ++n) names.emplace(numbered("F", n), Key::scan(scan::function_key(n)));
    for (int n = 1; n <= 4; ++n) {
      // Relies on the scan codes of Alt-F1 to Alt-F4 being consecutive: n = 3 gives kAltF1 + 2.
      names.emplace(numbered("A-F", n), Key::scan(static_cast<std::uint8_t>(scan::kAltF1 + n - 1)));
    }
    return names;
  }();
  if (auto it = kNames.find(name); it != kNames.end()) return it->second;
  auto number_after = [&](std::string_view prefix) -> std::optional<std::uint8_t> {
    if (!name.starts_with(prefix)) return std::nullopt;
    // The number is decimal and should be 0 to 255, as the cast keeps only its low eight bits: 300
    // would become 44. std::stoi throws when no number follows the prefix.
    return static_cast<std::uint8_t>(std::stoi(std::string(name.substr(prefix.size()))));
  };
  if (auto code = number_after("chr:")) return Key::plain(*code);
  if (auto code = number_after("scan:")) return Key::scan(*code);
  return std::nullopt;
}

}  // namespace

std::vector<ScriptKey> parse_keys(std::string_view script) {
  std::vector<ScriptKey> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '<') {
      // One key per byte, so a character of several UTF-8 bytes becomes several keys. A literal <
      // has to be written <lt>.
      keys.push_back({Key::plain(static_cast<std::uint8_t>(script[i])), false});
      continue;
    }
    const std::size_t close = script.find('>', i);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed < in key script");
    std::string_view name = script.substr(i + 1, close - i - 1);
    if (name == "Resize") {
      // The key is only a filler: wait_key acts on the resize before it looks at the key, and
      // at_poll stays false so poll_key leaves the entry alone.
      keys.push_back({Key::plain(0), false, true});
      // Stops on the closing >, which the loop's ++i then steps over.
      i = close;
      continue;
    }
    if (name.starts_with("Resize:")) {
      int cols = 0;
      int rows = 0;
      const std::string size(name.substr(7));
      if (std::sscanf(size.c_str(), "%dx%d", &cols, &rows) != 2 || cols <= 0 || rows <= 0) {
        throw std::invalid_argument("bad size <" + std::string(name) + ">");
      }
      keys.push_back({Key::plain(0), false, true, cols, rows});
      i = close;
      continue;
    }
    // A ~ marks a key that poll_key may take; wait_key does not look at the mark and returns such
    // a key like any other.
    const bool at_poll = name.starts_with('~');
    if (at_poll) name.remove_prefix(1);
    const auto key = named_key(name);
    if (!key) throw std::invalid_argument("unknown key <" + std::string(name) + ">");
    keys.push_back({*key, at_poll});
    i = close;
  }
  return keys;
}

void HeadlessTerminal::show(const Frame& frame) {
  if (record_frames) {
    std::vector<SentText>& texts = sent.emplace_back();
    // The plan is made against the screen shown before, so it must come before shown_ is replaced.
    // Each frame gets its own list in `sent`, even when nothing changed.
    for (const SentRun& run : plan_frame(frame, &shown_)) {
      SentText& text = texts.emplace_back(SentText{run.row, run.col, {}, run.spoken});
      for (int col = run.col; col < run.col + run.cells; ++col) {
        text.text += ScreenModel::cell_text(frame.screen.cell(run.row, col));
      }
    }
    frames.push_back(frame.screen);
  }
  shown_ = frame.screen;
  last = frame.screen;
}

bool HeadlessTerminal::ensure_size() {
  if (!too_small()) {
    // Forgetting the size makes a later shrink be announced again, even one to the same size.
    size_said_cols_ = 0;
    return true;
  }
  // This size has been announced already, so further keys and frames do not repeat it.
  if (size_said_cols_ == cols && size_said_rows_ == rows) return false;
  size_said_cols_ = cols;
  size_said_rows_ = rows;
  ScreenModel size_screen;
  const std::vector<std::string> lines = too_small_lines(cols, rows);
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(rows); ++i) {
    size_screen.move(static_cast<int>(i) + 1, 1);
    size_screen.write(lines[i]);
  }
  size_screen.move(1, 1);
  last = size_screen;
  if (notices_ != nullptr) notices_->speak(too_small_text(cols, rows), SpeechKind::Screen);
  return false;
}

void HeadlessTerminal::resize(int new_cols, int new_rows) {
  // Must be read before the size changes. Only a step from too small to large enough redraws;
  // between two sufficient sizes nothing is sent.
  const bool was_small = too_small();
  cols = new_cols;
  rows = new_rows;
  if (!ensure_size() || !was_small) return;
  // Large enough again: the terminal is cleared and the last frame sent in full, and a frame
  // kept back lets its speech go.
  shown_ = ScreenModel{};
  if (held_screen_) {
    show(Frame{*held_screen_, held_spoken_});
    held_screen_.reset();
    frame_shown();
  } else {
    // No new frame came while it was too small, so the old one is sent again without its speech.
    show(Frame{presented_, {}});
  }
}

bool HeadlessTerminal::present(const Frame& frame) {
  presented_ = frame.screen;
  if (!ensure_size()) {
    // A later frame replaces the one held, along with its speech, so only the newest is shown
    // after a resize.
    held_screen_ = frame.screen;
    held_spoken_.assign(frame.spoken.begin(), frame.spoken.end());
    return false;
  }
  show(frame);
  return true;
}

Key HeadlessTerminal::wait_key() {
  for (;;) {
    if (next_ >= script_.size()) {
      if (input_ends_) throw InputEnded{};
      throw ScriptExhausted{};
    }
    const ScriptKey& next = script_[next_++];
    if (next.resize) {
      resize(next.cols, next.rows);
      continue;
    }
    // As on the real terminal, a key pressed while nothing can be shown is dropped, but Esc, q
    // and Ctrl-C leave.
    if (ensure_size()) return next.key;
    if (leaves_size_screen(next.key)) throw LeftTooSmall{};
  }
}

void HeadlessTerminal::end(const ScreenModel& final_screen) {
  last = final_screen;
  ended = true;
  for (const std::vector<Cell>& line : printed_lines(final_screen)) {
    std::string text;
    for (const Cell& cell : line) text += ScreenModel::cell_text(cell);
    printed.push_back(std::move(text));
  }
}

std::optional<Key> HeadlessTerminal::poll_key() {
  // An unmarked key stays in place for wait_key, which keeps the script's order. With "<~Esc>a"
  // the first poll gives Esc, the next gives nothing, and `a` waits.
  if (next_ >= script_.size() || !script_[next_].at_poll) return std::nullopt;
  return script_[next_++].key;
}

std::vector<std::string> SessionResult::spoken() const {
  std::vector<std::string> texts;
  for (const Heard& h : heard) {
    if (!h.beep) texts.push_back(h.text);
  }
  return texts;
}

int SessionResult::beeps() const {
  int count = 0;
  for (const Heard& h : heard) count += h.beep ? 1 : 0;
  return count;
}

std::string SessionResult::dump() const {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) out += std::to_string(r) + "|" + row(r) + "\n";
  return out;
}

SessionResult run_session(const SessionSetup& setup) {
  RecordingSpeech speech;
  HeadlessTerminal terminal(parse_keys(setup.keys), setup.input_ends, &speech);
  terminal.record_frames = setup.record_frames;
  if (setup.too_small) {
    terminal.cols = 60;
    terminal.rows = 20;
  }
  terminal.refusal = setup.terminal_refusal;
  PosixFileSystem real_fs(setup.dir.string());
  FileSystem& fs = setup.fs != nullptr ? *setup.fs : real_fs;
  FixedClock clock;
  clock.time = setup.time;
  RecordingProcesses recording;
  // `recording` sees nothing when the setup brings its own processes, so the result's runs are
  // then empty.
  Processes& processes = setup.processes != nullptr ? *setup.processes : recording;
  Environment env;
  env.args = setup.args;
  env.program_path = setup.program_path;
  for (const auto& [name, value] : setup.env) env.variables[name] = value;
  Modules& modules = setup.modules != nullptr ? *setup.modules : linked_modules();
  Platform platform{terminal, speech, fs, clock, processes, env, modules};

  SessionResult result;
  try {
    // These are set only when run_qvl returns. If the script runs out first, just the last screen
    // is taken; other exceptions pass on to the caller.
    result.exit_status = run_qvl(platform);
    result.ended = true;
    result.screen = terminal.last;
  } catch (const ScriptExhausted&) {
    result.screen = terminal.last;
  }
  result.keys_left = terminal.keys_left();
  result.frames = std::move(terminal.frames);
  result.sent = std::move(terminal.sent);
  result.heard = std::move(speech.heard);
  result.results = std::move(speech.results);
  result.kinds = std::move(speech.kinds);
  result.hang_up_message = terminal.hang_up_message;
  result.reported = std::move(terminal.reported);
  result.printed = std::move(terminal.printed);
  result.bells = terminal.bells;
  result.runs = std::move(recording.runs);
  result.suspends = terminal.suspends;
  return result;
}

}  // namespace qvl::testing
