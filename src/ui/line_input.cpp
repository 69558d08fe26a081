#include "ui/line_input.h"

#include "text/utf8.h"

namespace qvl {

LineInput::LineInput(Console& console, Keys keys)
    : console_(console), keys_(keys), start_row_(console.row()), start_col_(console.col()) {}

std::optional<std::string> LineInput::read() {
  typed_.clear();
  for (;;) {
    switch (take(console_.wait_key())) {
      case Taken::Typing:
        break;
      case Taken::Ended:
        return typed_;
      case Taken::BackedOut:
        return std::nullopt;
    }
  }
}

LineInput::Taken LineInput::take(Key typed) {
  const Key key = interrupt_as_escape(typed);  // Ctrl-C backs out of a prompt as Esc does
  if (key.extended) return Taken::Typing;
  if (key.code == keys::kEnter) return Taken::Ended;
  if (key.code == keys::kBackspace || key.code == 127) {
    erase_last();
  } else if (key.code == keys::kEsc) {
    // Esc never throws a value away: on an empty line it leaves the prompt with nothing typed,
    // which no caller takes for an empty line.
    if (typed_.empty()) return Taken::BackedOut;
    erase_all();
  } else if (key.code >= 32) {
    add(static_cast<char>(key.code));
  }
  return Taken::Typing;
}

void LineInput::erase_last() {
  if (typed_.empty()) {
    if (keys_) console_.say(keys_->nothing_to_erase);
    return;
  }
  std::size_t cut = typed_.size() - 1;
  if (console_.utf8_text()) cut = text::utf8_last_char_start(typed_);
  const std::string erased = typed_.substr(cut);
  typed_.erase(cut);
  redraw_typed(1);
  say(erased);
}

void LineInput::erase_all() {
  const std::size_t erase = typed_.size();
  typed_.clear();
  redraw_typed(erase);
  if (keys_) console_.say(keys_->line_cleared);
}

void LineInput::add(char c) {
  typed_.push_back(c);
  console_.write(std::string_view(&typed_.back(), 1));
  say_last_typed();
}

// A UTF-8 character arrives a byte at a time: it is heard once its last byte is typed.
void LineInput::say_last_typed() {
  if (!keys_) return;
  std::size_t start = typed_.size() - 1;
  if (console_.utf8_text() && static_cast<unsigned char>(typed_.back()) >= 0x80) {
    start = text::utf8_last_char_start(typed_);
    if (start == typed_.size() - 1) return;  // a lead byte, or a sequence not complete yet
  }
  say(std::string_view(typed_).substr(start));
}

void LineInput::say(std::string_view typed_or_erased) {
  if (keys_) console_.say(typed_or_erased == " " ? keys_->space : typed_or_erased);
}

void LineInput::redraw_typed(std::size_t erase) {
  console_.move(start_row_, start_col_);
  console_.write(typed_);
  const int end_row = console_.row();
  const int end_col = console_.col();
  console_.write(std::string(erase, ' '));
  console_.move(end_row, end_col);
}

std::optional<std::string> read_line(Console& console, LineInput::Keys keys) {
  return LineInput(console, keys).read();
}

}  // namespace qvl
