/*
 * Words what option 18 lets the user hear, and sends it to the console. The first part turns
 * numbers, terms and session state into short phrases and leaves the session unchanged; most of
 * these builders don't look at the option, so their callers decide whether the phrase is used. The
 * last part does the output: on() reads the option, and the functions around it choose between
 * speaking, drawing and doing nothing. Prompts take a longer way, posted to the session's info
 * line first and then drawn from there.
 */
#include "session/heard.h"

#include <array>
#include <utility>

#include "store/atomic_file.h"
#include "text/cp437.h"
#include "text/words.h"

namespace qvl::heard {

std::string bookmark_set(int number, long long entry) {
  return "bookmark " + std::to_string(number) + " set at entry " + std::to_string(entry);
}

std::string bookmark_cleared(int number) { return "bookmark " + std::to_string(number) + " cleared"; }

std::string bookmark_not_set(int number) { return "bookmark " + std::to_string(number) + " is not set"; }

std::string already_at_entry(long long entry) { return "already at entry " + std::to_string(entry); }

std::string already_at_bookmark(int number, long long entry) {
  return "already at bookmark " + std::to_string(number) + ", entry " + std::to_string(entry);
}

std::string not_an_entry_number(std::string_view typed) {
  return "not an entry number: " + std::string(typed);
}

std::string no_batch_file(int number) { return "no batch file " + std::to_string(number); }

std::string no_action(std::string_view key_name) {
  return std::string(key_name) + ": no action, F1 for help";
}

std::string already_appended(std::string_view row) {
  // Without a row the phrase stands alone, so no comma is left hanging at its end.
  if (row.empty()) return std::string(kAlreadyAppended);
  return std::string(kAlreadyAppended) + ", " + std::string(row);
}

std::string term_added(std::string_view term) { return "added: " + std::string(term); }

std::string term_already_listed(std::string_view term) { return "already listed: " + std::string(term); }

namespace {

// Only exactly 1 takes the singular: 0 gives "0 hits", 1 gives "1 hit".
std::string counted(long long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string shelf_title(int issues) { return "Shelf: " + counted(issues, "issue", "issues"); }

std::string hits_in_issues(long long hits, int issues) {
  return counted(hits, "hit", "hits") + " in " + counted(issues, "issue", "issues");
}

// The template's field names, its tag left out.
std::string template_words(std::string_view template_line) {
  const std::vector<std::string_view> words = text::split_words(template_line);
  // The first word is the tag, so a blank line and a line with nothing but its tag both count as
  // empty. The loop below starts at 1 for the same reason.
  if (words.size() <= 1) return "template: empty";
  std::string spoken = "template:";
  for (std::size_t k = 1; k < words.size(); ++k) {
    spoken += ' ';
    spoken += words[k];
  }
  return spoken;
}

namespace {

// Each part brings its own leading ", ", so the result can be joined directly to the text before
// it. An entry of 0 means the bookmark is not set.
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
  // The range is tested before the term is looked up, because category is 0 until the search menu
  // has been opened.
  if (category < 1 || category > 5 || s.search.terms[category].empty()) {  // the five search fields
    return ", no search term";
  }
  return ", search " + std::string(kOptionNames[category]) + ": " + s.search.terms[category];
}

}  // namespace

std::string where_am_i(const Session& s) {
  // The heading and category as row 25 shows them, without the spaces that pad them there.
  const std::string_view status = text::trim_spaces(s.catalog.status_text);
  // With entry 4, an empty status, bookmark 2 at 9 and no search this becomes "entry 4, bookmark 2
  // at entry 9, no search term".
  std::string spoken = "entry " + std::to_string(s.catalog.entry_number);
  if (!status.empty()) spoken += ", " + std::string(status);
  return spoken + bookmarks_set(s) + current_search(s);
}

std::string not_saved(std::string_view message) {
  // Only a message that begins with the could-not-save prefix is reworded; what follows the
  // prefix, path and reason, is kept as it is.
  if (!message.starts_with(kCouldNotSave)) return std::string(message);
  return "not saved: " + std::string(message.substr(kCouldNotSave.size()));
}

namespace {

// The menus' own spellings, heard as the words they stand for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kMenuSpellings{{
    {"SPEACH", "SPEECH"},
    {"SPEEK", "SPEAK"},
    {"DUPLICKIT", "DUPLICATE"},
}};

// The length is tested first, so the end of the text counts as a word end without being read past.
bool is_word_end(std::string_view text, std::size_t at) { return at >= text.size() || text[at] == ' '; }

}  // namespace

std::string menu_words(const Session& s, std::string_view shown) {
  if (!on(s)) return std::string(shown);
  // The length test comes first, so front() and back() are never called on empty text, and a bare
  // "[]" stays as it is.
  if (shown.size() > 2 && shown.front() == '[' && shown.back() == ']') {
    return std::string(shown.substr(1, shown.size() - 2));
  }
  std::string heard;
  std::size_t at = 0;
  while (at < shown.size()) {
    // Looks back in the shown text, not in the heard one, whose length may differ after a
    // replacement. Only whole words are exchanged: "SPEEK" becomes "SPEAK", while "SPEEKS" is
    // copied letter by letter.
    const bool word_start = at == 0 || shown[at - 1] == ' ';
    bool replaced = false;
    for (const auto& [spelling, word] : kMenuSpellings) {
      if (word_start && shown.substr(at).starts_with(spelling) && is_word_end(shown, at + spelling.size())) {
        heard += word;
        at += spelling.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) heard += shown[at++];
  }
  return heard;
}

std::string item_and_value(const Session& s, std::string_view item, std::string_view value) {
  std::string heard = menu_words(s, item);
  if (!value.empty()) heard += ", " + std::string(value);
  return heard;
}

bool on(const Session& s) { return s.option(option::kSpeakPromptsAndConfirmations); }

LineInput::Keys typed_keys(const Session& s) {
  if (!on(s)) return std::nullopt;
  return LineInput::HeardWords{
      .space = kSpace, .line_cleared = kLineCleared, .nothing_to_erase = kNothingToErase};
}

void confirm(Session& s, std::string_view text) {
  if (!on(s)) return;
  Console& console = s.console;
  // Read before drawing, since the message moves the cursor away from where the user is working.
  const int row = console.row();
  const int col = console.col();
  draw_message(console, text, text, SpeechKind::Result, true);
  console.move(row, col);
}

void refuse(Session& s, std::string_view reason) {
  // The beep sounds with the option off too; confirm makes its own check for the words.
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

void announce_prompt(Session& s, std::string text) {
  s.info.post(std::move(text), SpeechKind::Screen);
  // Calls the drawing function with its own speak flag, because the session's draw_info_line looks
  // at option 7 alone.
  qvl::draw_info_line(s.console, s.info, s.option(option::kSpeakInfoLine) || on(s));
}

void repeat_prompt(Session& s, std::string text) {
  // With the option off row 24 is not touched.
  if (on(s)) announce_prompt(s, std::move(text));
}

}  // namespace qvl::heard
