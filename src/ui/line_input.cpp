#include "ui/line_input.h"

#include "text/utf8.h"

namespace qvl {

LineInput::LineInput(Console& console, Keys keys)
    : console_(console), keys_(keys), start_row_(console.row()), start_col_(console.col()) {}

std::string LineInput::read() {
  typed_.clear();
  while (!take(console_.wait_key())) {
  }
  return typed_;
}

bool LineInput::take(Key typed) {
  const Key key = interrupt_as_escape(typed);  // Ctrl-C backs out of a prompt as Esc does
  if (key.extended) return false;
  if (key.code == keys::kEnter) return true;
  if (key.code == keys::kBackspace || key.code == 127) {
    erase_last();
  } else if (key.code == keys::kEsc) {
    if (typed_.empty() && keys_ == Keys::Heard) return true;
    erase_all();
  } else if (key.code >= 32) {
    add(static_cast<char>(key.code));
  }
  return false;
}

void LineInput::erase_last() {
  if (typed_.empty()) return;
  std::size_t cut = typed_.size() - 1;
  if (console_.utf8_text()) cut = text::utf8_last_char_start(typed_);
  const std::string erased = typed_.substr(cut);
  typed_.erase(cut);
  redraw_typed(1);
  if (keys_ == Keys::Heard) console_.say(erased == " " ? std::string(kSpaceName) : erased);
}

void LineInput::erase_all() {
  const std::size_t erase = typed_.size();
  typed_.clear();
  redraw_typed(erase);
  if (keys_ == Keys::Heard && erase > 0) console_.say(kLineCleared);
}

void LineInput::add(char c) {
  typed_.push_back(c);
  console_.write(std::string_view(&typed_.back(), 1));
  if (keys_ == Keys::Heard) say_last_typed();
}

// A UTF-8 character arrives a byte at a time: it is heard once its last byte is typed.
void LineInput::say_last_typed() {
  std::size_t start = typed_.size() - 1;
  if (console_.utf8_text() && static_cast<unsigned char>(typed_.back()) >= 0x80) {
    start = text::utf8_last_char_start(typed_);
    if (start == typed_.size() - 1) return;  // a lead byte, or a sequence not complete yet
  }
  const std::string_view last = std::string_view(typed_).substr(start);
  console_.say(last == " " ? kSpaceName : last);
}

void LineInput::redraw_typed(std::size_t erase) {
  console_.move(start_row_, start_col_);
  console_.write(typed_);
  const int end_row = console_.row();
  const int end_col = console_.col();
  console_.write(std::string(erase, ' '));
  console_.move(end_row, end_col);
}

std::string read_line(Console& console, LineInput::Keys keys) { return LineInput(console, keys).read(); }

}  // namespace qvl
