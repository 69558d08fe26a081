#include "session/heard.h"

#include "text/cp437.h"
#include "text/words.h"

namespace qvl::heard {

std::string bookmark_set(int number, long long entry) {
  return "bookmark " + std::to_string(number) + " set at entry " + std::to_string(entry);
}

std::string bookmark_cleared(int number) { return "bookmark " + std::to_string(number) + " cleared"; }

std::string bookmark_not_set(int number) { return "bookmark " + std::to_string(number) + " is not set"; }

std::string term_added(std::string_view term) { return "added: " + std::string(term); }

std::string term_already_listed(std::string_view term) { return "already listed: " + std::string(term); }

// The template's field names, its tag left out.
std::string template_words(std::string_view template_line) {
  const std::vector<std::string_view> words = text::split_words(template_line);
  if (words.size() <= 1) return "template: empty";
  std::string spoken = "template:";
  for (std::size_t k = 1; k < words.size(); ++k) {
    spoken += ' ';
    spoken += words[k];
  }
  return spoken;
}

namespace {

std::string bookmarks_set(const Session& s) {
  std::string spoken;
  for (int i = 1; i <= 4; ++i) {
    if (s.bookmarks.value[i] == 0) continue;
    spoken += ", bookmark " + std::to_string(i) + " at entry " + std::to_string(s.bookmarks.value[i]);
  }
  return spoken.empty() ? ", no bookmarks set" : spoken;
}

std::string current_search(const Session& s) {
  const int category = s.search.category;
  if (category < 1 || category > 5 || s.search.terms[category].empty()) {  // the five search fields
    return ", no search term";
  }
  return ", search " + std::string(kOptionNames[category]) + ": " + s.search.terms[category];
}

}  // namespace

std::string where_am_i(const Session& s) {
  // The heading and category as row 25 shows them, without the spaces that pad them there.
  const std::string_view status = text::trim_spaces(s.catalog.status_text);
  std::string spoken = "entry " + std::to_string(s.catalog.entry_number);
  if (!status.empty()) spoken += ", " + std::string(status);
  return spoken + bookmarks_set(s) + current_search(s);
}

bool on(const Session& s) { return s.option(option::kSpeakPromptsAndConfirmations); }

LineInput::Keys typed_keys(const Session& s) {
  return on(s) ? LineInput::Keys::Heard : LineInput::Keys::Drawn;
}

void confirm(Session& s, std::string_view text) {
  if (!on(s)) return;
  Console& console = s.console;
  const int row = console.row();
  const int col = console.col();
  console.clear_row(24);
  console.speak_within_row(text);
  console.move(row, col);
}

void refuse(Session& s, std::string_view reason) {
  s.console.beep();
  confirm(s, reason);
}

void say(Session& s, std::string_view text) {
  if (on(s)) s.console.say(text);
}

void show(Session& s, std::string_view text) {
  if (on(s)) {
    s.console.speak(text);
  } else {
    s.console.write(text);
  }
}

void read_rows(Session& s, int first, int last) {
  if (!on(s)) return;
  s.console.present();
  for (int row = first; row <= last; ++row) {
    const std::string text = s.console.screen().row_text(row);  // UTF-8 already
    if (text.find_first_not_of(' ') != std::string::npos) s.console.say_utf8(text);
  }
}

void announce_prompt(Session& s, std::string text) {
  s.info.post(std::move(text));
  qvl::draw_info_line(s.console, s.info, s.option(option::kSpeakInfoLine) || on(s));
}

}  // namespace qvl::heard
