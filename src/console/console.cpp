#include "console/console.h"

#include <algorithm>

#include "text/cp437.h"
#include "text/utf8.h"

namespace qvl {
namespace {

constexpr int kTabStop = 8;

// The blanks a tab takes at `col`: up to the next multiple of 8 columns.
int tab_cells(int col) { return kTabStop - (col - 1) % kTabStop; }

}  // namespace

Console::Console(Terminal& terminal, SpeechChannel& speech) : terminal_(terminal), speech_(speech) {
  screen_.set_char_width(terminal_.char_width());
  terminal_.set_shown_listener([this] { frame_shown(); });
}

Console::~Console() { terminal_.set_shown_listener(nullptr); }

std::size_t Console::char_length(std::string_view text, std::size_t pos) const {
  return utf8_text_ ? text::utf8_sequence_length(text, pos) : 1;
}

void Console::draw(std::string_view text) {
  if (!utf8_text_ && text.find('\t') == std::string_view::npos) {
    screen_.write(text);
    return;
  }
  // One cell per character (two for a wide one); bytes that do not form valid UTF-8 show as
  // code page 437.
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = char_length(text, i);
    if (text[i] == '\t') {
      screen_.write(std::string(static_cast<std::size_t>(tab_cells(screen_.next_cell().second)), ' '));
    } else if (length > 1) {
      screen_.write_utf8_char(text.substr(i, length));
    } else {
      screen_.write(text.substr(i, 1));
    }
    i += length;
  }
}

std::string Console::to_utf8(std::string_view text) const {
  std::string spaced(text);
  std::replace(spaced.begin(), spaced.end(), '\t', ' ');
  return utf8_text_ ? text::utf8_or_cp437(spaced) : text::cp437_to_utf8(spaced);
}

void Console::write(std::string_view text) { draw(text); }

void Console::speak_drawn(std::string_view drawn, std::string_view heard, SpeechKind kind) {
  const auto [row, col] = screen_.next_cell();
  const std::uint64_t scrolls = screen_.scroll_count();
  const std::uint64_t cells_before = screen_.cells_written();
  draw(drawn);
  if (heard.empty()) return;
  const std::uint64_t cells = screen_.cells_written() - cells_before;
  spoken_.push_back({row, col, cells, scrolls});
  // Where the text begins, for the lines left on the terminal when qvl ends.
  const auto scrolled = static_cast<int>(std::min<std::uint64_t>(screen_.scroll_count() - scrolls, kScreenRows));
  if (cells > 0 && row - scrolled >= 1) screen_.mark_text_start(row - scrolled, col);
  utter({false, to_utf8(heard), kind});
}

void Console::speak(std::string_view text) { speak_drawn(text, text, SpeechKind::Screen); }

std::string_view Console::clip_to_row(std::string_view text) const {
  const int room = kScreenCols - col() + 1;
  int cells = 0;
  std::size_t bytes = 0;
  while (bytes < text.size()) {
    const std::size_t length = char_length(text, bytes);
    int width = 1;
    if (text[bytes] == '\t') {
      width = tab_cells(col() + cells);
    } else if (length > 1) {
      width = screen_.width_of(text.substr(bytes, length));
    }
    if (cells + width > room) break;
    cells += width;
    bytes += length;
  }
  return text.substr(0, bytes);
}

void Console::speak_within_row(std::string_view text, SpeechKind kind) {
  speak_drawn(clip_to_row(text), text, kind);
}

void Console::write_within_row(std::string_view text) { draw(clip_to_row(text)); }

void Console::clear_screen() {
  // Texts spoken on the screen about to go still reach the terminal, in their order.
  if (!spoken_.empty()) present();
  spoken_.clear();
  screen_.clear();
}

void Console::say(std::string_view text) {
  // Heard, not drawn: it reaches the speech channel in its turn, and no frame is shown for it.
  if (!text.empty()) say_utf8(to_utf8(text));
}

void Console::say_utf8(std::string utf8) {
  if (!utf8.empty()) utter({false, std::move(utf8), SpeechKind::Screen});
}

void Console::clear_row(int row) {
  move(row, 1);
  screen_.write(kBlankLine);
  move(row, 1);
}

void Console::utter(Utterance utterance) {
  if (held_.empty() && terminal_.can_show()) {
    if (utterance.beep) {
      speech_.beep();
    } else {
      speech_.speak(utterance.text, utterance.kind);
    }
    return;
  }
  held_.push_back(std::move(utterance));
}

void Console::frame_shown() {
  spoken_.clear();
  std::vector<Utterance> held = std::move(held_);
  held_.clear();
  for (Utterance& utterance : held) utter(std::move(utterance));
}

void Console::present() {
  if (terminal_.present(Frame{screen_, spoken_})) frame_shown();
}

void Console::beep() {
  terminal_.bell();
  utter({true, {}});
}

Key Console::wait_key() {
  present();
  const Key key = terminal_.wait_key();
  speech_.cancel();
  return key;
}

std::optional<Key> Console::poll_key() {
  // Long work polls the keyboard: what it spoke before starting is shown first.
  if (!spoken_.empty()) present();
  auto key = terminal_.poll_key();
  if (key) speech_.cancel();
  return key;
}

}  // namespace qvl
