#include "console/console.h"

#include "text/cp437.h"
#include "text/utf8.h"

namespace qvl {

void Console::draw(std::string_view text) {
  if (!utf8_text_) {
    screen_.write(text);
    return;
  }
  // One cell per character; bytes that do not form valid UTF-8 show as code page 437.
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = text::utf8_sequence_length(text, i);
    if (length > 1) {
      screen_.write_utf8_char(text.substr(i, length));
      i += length;
    } else {
      screen_.write(text.substr(i, 1));
      ++i;
    }
  }
}

std::string Console::to_utf8(std::string_view text) const {
  return utf8_text_ ? text::utf8_or_cp437(text) : text::cp437_to_utf8(text);
}

void Console::write(std::string_view text) { draw(text); }

void Console::speak(std::string_view text) {
  draw(text);
  present();
  if (!text.empty()) speech_.speak(to_utf8(text));
}

std::string_view Console::clip_to_row(std::string_view text) const {
  const std::size_t room = static_cast<std::size_t>(kScreenCols - col() + 1);
  if (!utf8_text_) return text.substr(0, room);
  std::size_t bytes = 0;
  for (std::size_t cells = 0; bytes < text.size() && cells < room; ++cells) {
    bytes += text::utf8_sequence_length(text, bytes);
  }
  return text.substr(0, bytes);
}

void Console::speak_within_row(std::string_view text) {
  draw(clip_to_row(text));
  present();
  if (!text.empty()) speech_.speak(to_utf8(text));
}

void Console::write_within_row(std::string_view text) { draw(clip_to_row(text)); }

void Console::say(std::string_view text) {
  present();
  if (!text.empty()) speech_.speak(to_utf8(text));
}

void Console::clear_row(int row) {
  move(row, 1);
  screen_.write(kBlankLine);
  move(row, 1);
}

void Console::beep() {
  terminal_.bell();
  speech_.beep();
}

Key Console::wait_key() {
  present();
  const Key key = terminal_.wait_key();
  speech_.cancel();
  return key;
}

std::optional<Key> Console::poll_key() {
  auto key = terminal_.poll_key();
  if (key) speech_.cancel();
  return key;
}

}  // namespace qvl
