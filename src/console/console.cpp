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

void Console::speak_within_rows_as(std::string_view drawn, std::string_view heard, int rows,
                                   SpeechKind kind) {
  const auto [row, col] = screen_.next_cell();
  const std::uint64_t scrolls = screen_.scroll_count();
  const std::uint64_t cells_before = screen_.cells_written();
  draw(clip_to_rows(drawn, rows));
  if (heard.empty()) return;
  const std::uint64_t cells = screen_.cells_written() - cells_before;
  spoken_.push_back({row, col, cells, scrolls});
  // Where the text begins, for the lines left on the terminal when qvl ends.
  const auto scrolled =
      static_cast<int>(std::min<std::uint64_t>(screen_.scroll_count() - scrolls, kScreenRows));
  if (cells > 0 && row - scrolled >= 1) screen_.mark_text_start(row - scrolled, col);
  utter({false, to_utf8(heard), kind});
}

int Console::cells_at(std::string_view text, std::size_t pos, int col) const {
  const std::size_t length = char_length(text, pos);
  if (text[pos] == '\t') return tab_cells(col);
  return length > 1 ? screen_.width_of(text.substr(pos, length)) : 1;
}

// Walks `text` as the screen model lays it out from `col`: a character that does not fit in
// what is left of a row begins the next one (a wide character moves there whole).
Console::Fit Console::fit(std::string_view text, int col, int rows) const {
  Fit fit;
  while (fit.bytes < text.size()) {
    int width = cells_at(text, fit.bytes, col);
    if (col + width - 1 > kScreenCols) {
      if (fit.rows == rows) break;
      ++fit.rows;
      col = 1;
      width = cells_at(text, fit.bytes, col);
    }
    col += width;
    fit.bytes += char_length(text, fit.bytes);
  }
  return fit;
}

// The cells `word` takes drawn from column 1 on a row of unlimited length.
int Console::cells_of(std::string_view word) const {
  int cells = 0;
  for (std::size_t pos = 0; pos < word.size(); pos += char_length(word, pos)) {
    cells += cells_at(word, pos, cells + 1);
  }
  return cells;
}

std::string Console::word_wrapped(std::string_view text) const {
  std::string wrapped;
  int col = 1;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text[pos] == ' ' ? pos + 1 : std::min(text.find(' ', pos), text.size());
    const std::string_view piece = text.substr(pos, end - pos);
    const int cells = cells_of(piece);
    // A word that fits in a row but not in what is left of this one begins the next row.
    if (col > 1 && piece != " " && cells <= kScreenCols && col + cells - 1 > kScreenCols) {
      wrapped.append(static_cast<std::size_t>(kScreenCols - col + 1), ' ');
      col = 1;
    }
    wrapped.append(piece);
    col = (col - 1 + cells) % kScreenCols + 1;
    pos = end;
  }
  return wrapped;
}

std::string_view Console::clip_to_rows(std::string_view text, int rows) const {
  if (rows >= kUnlimitedRows) return text;
  return text.substr(0, fit(text, col(), rows).bytes);
}

int Console::rows_taken(std::string_view text) const { return fit(text, 1, kUnlimitedRows).rows; }

void Console::write_within_rows(std::string_view text, int rows) { draw(clip_to_rows(text, rows)); }

void Console::clear_screen() {
  // Texts spoken on the screen about to go still reach the terminal, in their order.
  if (!spoken_.empty()) present();
  spoken_.clear();
  screen_.clear();
  cleared_since_frame_ = true;
}

void Console::say(std::string_view text, SpeechKind kind) {
  // Heard, not drawn: it reaches the speech channel in its turn, and no frame is shown for it.
  if (!text.empty()) say_utf8(to_utf8(text), kind);
}

void Console::say_utf8(std::string utf8, SpeechKind kind) {
  if (!utf8.empty()) utter({false, std::move(utf8), kind});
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
  cleared_since_frame_ = false;
  std::vector<Utterance> held = std::move(held_);
  held_.clear();
  for (Utterance& utterance : held) utter(std::move(utterance));
  speech_.end_of_frame();
}

void Console::present() {
  if (terminal_.present(Frame{screen_, spoken_, !cleared_since_frame_})) frame_shown();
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
