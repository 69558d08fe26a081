// The screen loop, the highlight menu's wrap and the line input, over a headless terminal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness/headless.h"
#include "ui/line_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

using qvl::Key;
using qvl::KeyMatch;
using qvl::Next;
using qvl::Screen;
using qvl::ScreenKey;
using qvl::Step;

// Words of the test's own, so that the line input is seen to hear what its caller gives.
constexpr qvl::LineInput::HeardWords kHeard{
    .space = "SP", .line_cleared = "CLEARED", .nothing_to_erase = "EMPTY"};

struct Console {
  explicit Console(std::string_view script) : terminal(qvl::testing::parse_keys(script)) {}
  qvl::testing::HeadlessTerminal terminal;
  qvl::testing::RecordingSpeech speech;
  qvl::Console console{terminal, speech};
};

// A screen that logs what ran: "draw", a table key's name, or "other".
struct LoggedScreen {
  std::vector<std::string> log;
  Screen screen() {
    auto logged = [this](std::string_view name, Step step) {
      return [this, name, step] {
        log.emplace_back(name);
        return step;
      };
    };
    return Screen{"test",
                  [this] { log.emplace_back("draw"); },
                  {ScreenKey{Key::plain('a'), logged("a", Step::stay())},
                   ScreenKey{Key::scan(72), logged("Up", Step::stay()), KeyMatch::CodeOnly},
                   ScreenKey{Key::scan(80), logged("Down", Step::stay())},
                   ScreenKey{Key::plain(27), logged("Esc", Step::close(Next::Redraw))}},
                  [this](Key) {
                    log.emplace_back("other");
                    return Step::stay();
                  }};
  }
};

TEST(ScreenLoop, DrawsOnceThenRunsTheKeysUntilOneCloses) {
  struct Case {
    std::string keys;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"<Esc>", {"draw", "Esc"}},
      {"a<F1><Esc>", {"draw", "a", "other", "Esc"}},
      // Up counts by its code alone (so does a plain "H"); Down wants the extended key.
      {"<Up>H<Down>P<Esc>", {"draw", "Up", "Up", "Down", "other", "Esc"}},
  };
  for (const Case& c : cases) {
    Console io(c.keys);
    LoggedScreen logged;
    EXPECT_EQ(qvl::run_screen(io.console, logged.screen()), Next::Redraw) << c.keys;
    EXPECT_EQ(logged.log, c.log) << c.keys;
    EXPECT_EQ(io.terminal.keys_left(), 0u) << c.keys;
  }
}

TEST(ScreenLoop, AScreenWithoutOtherKeysIgnoresThem) {
  Console io("x<F2><Esc>");
  const Screen screen{
      "test", nullptr, {ScreenKey{Key::plain(27), [] { return Step::close(Next::Wait); }}}, nullptr};
  EXPECT_EQ(qvl::run_screen(io.console, screen), Next::Wait);
}

TEST(Menu, TheCursorWrapsAtBothEnds) {
  struct Case {
    int cursor;
    int wrapped;
  };
  for (const Case c : {Case{0, 5}, Case{6, 1}, Case{1, 1}, Case{5, 5}, Case{-3, 5}, Case{9, 1}}) {
    int cursor = c.cursor;
    qvl::menu::wrap(cursor, 1, 5);
    EXPECT_EQ(cursor, c.wrapped) << c.cursor;
  }
}

// Typing, erasing and ending a line, in both modes: Esc clears what is typed, and Esc on an
// empty line backs out of the prompt (no line), which Enter on an empty line does not.
TEST(LineInput, EditsEndsAndBacksOutOfTheLine) {
  struct Case {
    std::string keys;
    std::optional<std::string> typed;
    std::string row;  // row 3 from the input's column 5
  };
  const std::vector<Case> cases = {
      {"abc<Enter>", "abc", "abc"},
      {"abc<BS>d<Enter>", "abd", "abd"},
      {"<BS>x<Enter>", "x", "x"},
      {"abc<Esc>z<Enter>", "z", "z"},
      {"a<F1><Up>b<Enter>", "ab", "ab"},  // extended keys do nothing
      {"<Enter>", "", ""},
      {"<Esc>", std::nullopt, ""},
      {"abc<Esc><Esc>", std::nullopt, ""},
      {"a<BS><Esc>", std::nullopt, ""},
  };
  for (const bool heard : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.keys + (heard ? " heard" : ""));
      Console io(c.keys);
      io.console.move(3, 5);
      EXPECT_EQ(qvl::read_line(io.console, heard ? kHeard : qvl::LineInput::Keys{}), c.typed);
      const std::string row = io.console.screen().row_text(3);
      EXPECT_EQ(row.size() > 4 ? row.substr(4) : "", c.row);
      EXPECT_EQ(io.terminal.keys_left(), 0u);
    }
  }
}

// With its keys heard (option 18) the line input speaks each character as typed and the one
// Backspace erased (or that there was nothing to erase), names a space, waits for a UTF-8
// character's last byte, and says that Esc cleared the line. Drawn keys are never heard.
TEST(LineInput, HeardKeysAreSpokenInTheWordsGiven) {
  struct Case {
    std::string keys;
    bool utf8;
    qvl::LineInput::Keys mode;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"ab<BS><Enter>", false, kHeard, {"a", "b", "b"}},
      {"a b<BS><BS><Enter>", false, kHeard, {"a", "SP", "b", "b", "SP"}},
      {"<Esc>", false, kHeard, {}},
      {"ab<Esc>c<Enter>", false, kHeard, {"a", "b", "CLEARED", "c"}},
      {"<BS>a<BS><BS><Enter>", false, kHeard, {"EMPTY", "a", "a", "EMPTY"}},
      {"<chr:195><chr:169>x<BS><BS><Enter>", true, kHeard, {"\xC3\xA9", "x", "x", "\xC3\xA9"}},
      {"<chr:130><Enter>", false, kHeard, {"\xC3\xA9"}},  // code page 437
      {"a<BS><BS>b<Esc>z<Enter>", false, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Console io(c.keys);
    io.console.set_utf8_text(c.utf8);
    io.console.move(3, 5);
    qvl::read_line(io.console, c.mode);
    std::vector<std::string> heard;
    for (const qvl::testing::Heard& h : io.speech.heard) heard.push_back(h.text);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(io.terminal.keys_left(), 0u);
  }
}

}  // namespace
