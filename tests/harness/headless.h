// The headless session harness: runs qvl in-process with a working directory, files,
// environment, arguments and a key script, until it waits for a key with the script used up or
// until it ends; then every screen cell, the cursor, the spoken texts and beeps, and the files
// it wrote can be read back.
//
// Key scripts: plain characters stand for themselves; named keys are written in angle brackets:
// <Enter> <Esc> <Space> <BS> <Tab> <Up> <Down> <Left> <Right> <Home> <End> <Del> <PgUp> <PgDn>
// <F1>..<F12> <S-F9>..<S-F12>
// <C-F9>..<C-F12> <A-F1>..<A-F4> <A-e> <C-a> <C-n> <lt> (a "<"), <chr:N>, <scan:N>.
// Keys are delivered to key waits and line input. A key written <~X> (for example <~Esc>) is
// one the user presses while a search or skip runs: a driver's keyboard poll takes it. One that
// no poll took is still waiting when the move ends (as a key typed ahead does): the move's end
// drops it, or else the next key wait gets it.
// <Ctrl-C> is Ctrl-C as a raw terminal delivers it (character 3).
// <Resize> is no key: at a key wait, the terminal becomes 80x25; <Resize:COLSxROWS> makes it
// that size (<Resize:60x20>), too small for qvl when under 80x25. A terminal too small shows and
// speaks its size screen, keeps the frames it cannot show, drops keys but Esc, q and Ctrl-C,
// which leave qvl (LeftTooSmall), as the real one does.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "seams/clock.h"
#include "seams/filesystem.h"
#include "seams/modules.h"
#include "seams/processes.h"
#include "seams/screen_model.h"
#include "seams/speech.h"
#include "seams/terminal.h"

namespace qvl::testing {

struct ScriptKey {
  Key key;
  bool at_poll = false;
  bool resize = false;  // the terminal takes the size below (no key)
  int cols = kScreenCols;
  int rows = kScreenRows;
};

// What one frame sent to the terminal: a run of cells with its place, in sending order.
struct SentText {
  int row = 1;
  int col = 1;
  std::string text;  // UTF-8
  bool spoken = false;
  friend bool operator==(const SentText&, const SentText&) = default;
};

// Parses a key script; throws std::invalid_argument on an unknown name.
std::vector<ScriptKey> parse_keys(std::string_view script);

// One thing the user heard: a spoken text or a beep.
struct Heard {
  bool beep = false;
  std::string text;  // UTF-8
  friend bool operator==(const Heard&, const Heard&) = default;
};

class RecordingSpeech final : public SpeechChannel {
 public:
  void speak(std::string_view utf8, SpeechKind kind) override {
    heard.push_back({false, std::string(utf8)});
    kinds.push_back(kind);
    if (kind == SpeechKind::Result) results.emplace_back(utf8);
  }
  void beep() override {
    heard.push_back({true, {}});
    kinds.push_back(SpeechKind::Result);
  }
  std::vector<Heard> heard;
  std::vector<SpeechKind> kinds;     // what each of `heard` is (a beep ranks as a result)
  std::vector<std::string> results;  // the texts spoken as results or errors, in order
};

// A clock that stands still for the local time and moves the monotonic time on by `step` at
// each reading, so work that looks at the keyboard every few milliseconds does so after a
// fixed number of entries, on every machine.
class FixedClock final : public Clock {
 public:
  LocalTime now() const override { return time; }
  std::chrono::milliseconds monotonic() const override {
    elapsed += step;
    return elapsed;
  }
  LocalTime time{2026, 3, 7, 9, 5, 4};
  mutable std::chrono::milliseconds elapsed{0};
  std::chrono::milliseconds step{1};
};

// Records each command run; `on_run` may act for it (write a file, say).
class RecordingProcesses final : public Processes {
 public:
  int run(const std::vector<std::string>& argv) override {
    runs.push_back(argv);
    return on_run ? on_run(argv) : 0;
  }
  std::vector<std::vector<std::string>> runs;
  std::function<int(const std::vector<std::string>&)> on_run;
};

// Thrown by the headless terminal when the program waits for a key and the script is used up.
struct ScriptExhausted {};

class HeadlessTerminal final : public Terminal {
 public:
  // With `input_ends`, a key wait after the script is used up finds the keyboard gone
  // (InputEnded) instead of stopping the run. `notices` hears the size screen, as the real
  // terminal's speech channel does.
  explicit HeadlessTerminal(std::vector<ScriptKey> script, bool input_ends = false,
                            SpeechChannel* notices = nullptr)
      : script_(std::move(script)), input_ends_(input_ends), notices_(notices) {}

  bool present(const Frame& frame) override;
  bool can_show() const override { return !too_small(); }
  void bell() override { ++bells; }
  Key wait_key() override;
  std::optional<Key> poll_key() override;
  void begin_full_screen() override { full_screen = true; }
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }
  void end(const ScreenModel& final_screen) override;
  void report(std::string_view line) override { reported.emplace_back(line); }
  std::string full_screen_refusal() const override { return refusal; }

  void hang_up(std::string_view why) override {
    hang_up_message = why;
    ended = true;
  }

  ScreenModel last;                 // the screen as last presented
  std::vector<ScreenModel> frames;  // every presented screen, when recording
  bool record_frames = false;
  std::vector<std::vector<SentText>> sent;  // what each shown frame sent, when recording frames
  int cols = kScreenCols;                   // the terminal's size (see <Resize:COLSxROWS>)
  int rows = kScreenRows;
  // The full-screen view is on and the terminal is smaller than 80x25: frames are kept, not
  // shown, and the size screen stands in their place.
  bool too_small() const { return full_screen && (cols < kScreenCols || rows < kScreenRows); }
  bool full_screen = false;
  bool ended = false;
  std::string hang_up_message;        // the line for standard error, when the keyboard went away
  std::vector<std::string> reported;  // the other lines for standard error, in order
  std::vector<std::string> printed;   // the text left on the terminal at the end, line by line
  int bells = 0;
  int suspends = 0;
  int resumes = 0;
  std::string refusal;  // what full_screen_refusal() answers
  std::size_t keys_left() const { return script_.size() - next_; }

 private:
  void show(const Frame& frame);
  void resize(int new_cols, int new_rows);
  // Shows and speaks the size screen when the terminal is too small and it has not said this
  // size yet; true when the terminal is large enough.
  bool ensure_size();

  std::vector<ScriptKey> script_;
  std::size_t next_ = 0;
  ScreenModel shown_;  // what the terminal shows: a cleared screen at first
  std::optional<ScreenModel> held_screen_;
  std::vector<SpokenPlace> held_spoken_;
  ScreenModel presented_;  // the last frame presented, shown or not
  bool input_ends_ = false;
  SpeechChannel* notices_ = nullptr;
  int size_said_cols_ = 0;  // the size the size screen last said (0: none said)
  int size_said_rows_ = 0;
};

struct SessionSetup {
  std::filesystem::path dir;  // the working directory
  std::vector<std::string> args;
  std::map<std::string, std::string> env;  // PATH is "" (unset) unless given here
  std::string keys;
  FileSystem* fs = nullptr;        // defaults to the real file system rooted at dir
  Processes* processes = nullptr;  // defaults to a RecordingProcesses
  Modules* modules = nullptr;      // defaults to the readers linked in (linked_modules)
  bool record_frames = false;      // also records what each frame sent
  bool too_small = false;          // the terminal starts at 60x20, too small (see <Resize>)
  bool input_ends = false;         // the keyboard is gone once the keys are used up
  LocalTime time{2026, 3, 7, 9, 5, 4};
  std::string program_path;      // where the program runs from (empty: unknown)
  std::string terminal_refusal;  // a terminal that cannot show the full-screen view says this
};

struct SessionResult {
  int exit_status = -1;
  bool ended = false;  // the program ended (rather than waiting for a key)
  std::size_t keys_left = 0;
  ScreenModel screen;
  std::vector<ScreenModel> frames;
  std::vector<std::vector<SentText>> sent;  // per shown frame, when recording frames
  std::vector<Heard> heard;
  std::vector<std::string> results;  // the spoken texts that were results or errors
  std::vector<SpeechKind> kinds;     // what each of `heard` is
  std::string hang_up_message;
  std::vector<std::string> reported;  // lines for standard error after the end
  std::vector<std::string> printed;   // the text left on the terminal when qvl ended
  int bells = 0;
  std::vector<std::vector<std::string>> runs;  // commands run through the default processes
  int suspends = 0;

  // Row text (UTF-8, trailing spaces removed).
  std::string row(int r) const { return screen.row_text(r); }
  const Cell& cell(int r, int c) const { return screen.cell(r, c); }
  // The spoken texts in order, beeps left out.
  std::vector<std::string> spoken() const;
  int beeps() const;
  // Rows 1..25 joined with '\n' (for failure messages).
  std::string dump() const;
};

SessionResult run_session(const SessionSetup& setup);

}  // namespace qvl::testing
