#include "settings/list_editor.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "session/heard.h"
#include "session/saving.h"
#include "settings/screen_parts.h"
#include "store/user_lists.h"
#include "text/number_format.h"
#include "ui/line_input.h"
#include "ui/menu.h"

namespace qvl {
namespace {

using settings_screen::is_blank;
using settings_screen::open_screen;
using settings_screen::print_at;
using settings_screen::print_title;

constexpr int kRowsPerPage = 20;
constexpr int kEditColumn = 30;
constexpr int kHitCountColumn = 35;
constexpr int kPromptRow = 24;
constexpr int kKeyRow = 25;
constexpr std::string_view kKeyLine = "[A] Add  [E] Edit  [R] Remove [S] Save [ESC] Exit";

int screen_row(int list_row) { return 3 + list_row; }

// What tells the three editors apart.
struct EditedList {
  std::vector<std::string>& items;
  std::vector<long long>* hits;  // the auto-search hit counts, parallel to the terms
  std::size_t capacity;
  int& row;         // this editor's row cursor, kept between visits
  bool subtitles;   // adds also extend the subtitle text
  bool classifies;  // headings and subtitles: the parser's lookups must rebuild
};

EditedList list_of(Session& s, int section_number) {
  Config& c = s.config;
  SettingsState& st = s.settings;
  switch (section_number) {
    case section::kSubtitles:
      return {c.subtitles, nullptr, kSubtitleCapacity, st.subtitle_row, true, true};
    case section::kHeadings:
      return {c.headings, nullptr, kHeadingCapacity, st.heading_row, false, true};
    default:
      return {c.auto_search, &c.auto_search_hits, kAutoSearchCapacity, st.auto_search_row, false, false};
  }
}

class ListEditor {
 public:
  ListEditor(Session& s, int section_number)
      : s_(s), console_(s.console), section_(section_number), list_(list_of(s, section_number)) {}

  // Opening, and opening anew after a refused add or remove: page 1, every row drawn and the
  // title and the highlighted item heard.
  void open() {
    open_screen(s_, title());
    settings_screen::print_key_line(s_, kKeyLine);
    page() = 1;
    page_heard_ = 0;
    redraw(true);
  }

  Step leave() {
    auto_save_config_section(s_, section_);
    return Step::close(Next::Redraw);
  }

  void save() {
    save_config_section(s_, section_);
    park_cursor();
  }

  void add();
  void edit();
  void remove();
  // Up and Down move the highlight (turning the page past its ends), PgUp and PgDn the page.
  void move_highlight(std::uint8_t code);

  Console& console() { return console_; }
  std::string_view title() const { return kSectionNames[section_]; }

 private:
  int& row() { return list_.row; }
  int& page() { return s_.settings.list_page; }
  int count() const { return static_cast<int>(list_.items.size()); }
  int page_count() const { return (count() + kRowsPerPage - 1) / kRowsPerPage; }
  int position(int list_row) { return kRowsPerPage * (page() - 1) + list_row; }
  std::string_view text_at(int pos) const {
    return pos >= 1 && pos <= count() ? std::string_view(list_.items[pos - 1]) : std::string_view{};
  }
  bool shows_hit_counts() const { return list_.hits != nullptr && s_.option(option::kShowAutoSearchStats); }
  void park_cursor() { menu::rest_on(console_, screen_row(row())); }

  void lists_changed() {
    if (list_.classifies) s_.config.lists_changed();
  }

  // The same screen drawn again without being heard, after line input has strayed beyond its
  // prompt (or a long line has scrolled the screen).
  void repaint_quietly() {
    print_title(console_, title());
    for (int r = 2; r <= 3; ++r) console_.clear_row(r);
    console_.clear_row(kPromptRow);
    console_.clear_row(kKeyRow);
    console_.write(kKeyLine);
    draw_list(false);
  }

  void redraw(bool speak) {
    if (row() == 0) row() = 1;
    if (row() > kRowsPerPage) row() = kRowsPerPage;
    draw_list(speak);
  }

  void draw_list(bool speak) {
    // A row moved off the page turns the page.
    if (row() < 1) {
      --page();
      row() = 1;
    } else if (row() > kRowsPerPage) {
      ++page();
      row() = kRowsPerPage;
    }
    if (page() > page_count()) page() = page_count();
    if (page() < 1) page() = 1;
    if (text_at(position(row())).empty()) {
      int above = row() - 1;
      while (above >= 1 && text_at(position(above)).empty()) --above;
      row() = above >= 1 ? above : 1;
    }
    // Heard as the editor opens and when the page turns.
    draw_page_line(speak && heard::on(s_) && page() != page_heard_);
    if (speak) page_heard_ = page();
    for (int r = 1; r <= kRowsPerPage; ++r) console_.clear_row(screen_row(r));
    for (int r = 1; r <= kRowsPerPage; ++r) draw_row(r, speak && r == row());
    park_cursor();
  }

  // "page (p of n)  Total Items c", ending at column 79; whatever stood right of the title goes.
  void draw_page_line(bool speak) {
    const std::string line = "page (" + std::to_string(page()) + " of " + std::to_string(page_count()) +
                             ")  Total Items " + std::to_string(count());
    const int title_end = static_cast<int>(title().size());
    console_.move(1, title_end + 1);
    console_.write(std::string(static_cast<std::size_t>(kScreenCols - title_end), ' '));
    console_.move(1, kScreenCols - static_cast<int>(line.size()));
    if (speak) {
      console_.speak(line);
    } else {
      console_.write(line);
    }
  }

  void draw_row(int r, bool speak) {
    const int pos = position(r);
    if (pos > count()) return;
    if (r == row()) menu::use_highlight(console_);
    console_.move(screen_row(r), 1);
    if (speak) {
      console_.speak_within_row(text_at(pos));
    } else {
      console_.write_within_row(text_at(pos));
    }
    if (shows_hit_counts()) {
      console_.move(screen_row(r), kHitCountColumn);
      draw_hit_count((*list_.hits)[static_cast<std::size_t>(pos - 1)], speak);
    }
    console_.normal_colors();
  }

  // Printed in qvl's number form (a sign position, the digits, a space); the digits are heard.
  void draw_hit_count(long long hits, bool speak) {
    const std::string shown = text::screen_number(hits);
    if (!speak) {
      console_.write(shown);
      return;
    }
    const std::size_t first = shown.find_first_not_of(' ');
    const std::size_t last = shown.find_last_not_of(' ');
    console_.write(shown.substr(0, first));
    console_.speak(shown.substr(first, last - first + 1));
    console_.write(shown.substr(last + 1));
  }

  // Line input at the cursor (no line: Esc backed out of it). A line long enough to run past its
  // row is drawn over by a quiet repaint once it is read.
  std::optional<std::string> read_line() {
    const int start_row = console_.row();
    std::optional<std::string> typed = qvl::read_line(s_.console, heard::typed_keys(s_));
    if (console_.row() != start_row) repaint_quietly();
    return typed;
  }

  Session& s_;
  Console& console_;
  int section_;
  EditedList list_;
  int page_heard_ = 0;  // the page whose page line was last heard
};

void ListEditor::add() {
  console_.clear_row(kPromptRow);
  heard::show(s_, "add: ");
  std::optional<std::string> line = read_line();
  console_.clear_row(kPromptRow);
  if (!line || is_blank(*line)) {
    park_cursor();
    heard::confirm(s_, line ? heard::kNothingAdded : heard::kCancelled);
    return;
  }
  std::string typed = std::move(*line);
  if (list_.items.size() >= list_.capacity) {
    heard::refuse(s_, heard::kListFull);
    open();
    return;
  }
  if (list_.subtitles) s_.config.subtitle_text += typed;
  // Removing the last subtitle leaves one empty item; the first add takes its place, since an
  // empty item ends the list when the file is read back and would lose everything after it.
  if (list_.subtitles && count() == 1 && list_.items.front().empty()) {
    list_.items.front() = std::move(typed);
  } else {
    list_.items.push_back(std::move(typed));
    if (list_.hits != nullptr) list_.hits->push_back(0);
  }
  if (s_.option(option::kCheckDuplicates) && drop_newest_duplicate(list_.items)) {
    if (list_.hits != nullptr) list_.hits->pop_back();
    heard::refuse(s_, heard::kAlreadyListed);
  }
  lists_changed();
  page() = page_count();
  row() = kRowsPerPage;  // drawing moves it up to the last item
  redraw(true);
}

void ListEditor::edit() {
  console_.move(screen_row(row()), kEditColumn);
  console_.speak("Edit:");
  std::optional<std::string> line = read_line();
  if (!line || is_blank(*line)) {
    repaint_quietly();  // takes the prompt away; nothing changed
    heard::confirm(s_, line ? heard::kItemUnchanged : heard::kCancelled);
    return;
  }
  std::string typed = std::move(*line);
  const int pos = position(row());
  if (pos <= count()) {
    const auto index = static_cast<std::size_t>(pos - 1);
    list_.items[index] = std::move(typed);
    if (list_.hits != nullptr) (*list_.hits)[index] = 0;
    lists_changed();
  }
  redraw(true);
}

void ListEditor::remove() {
  if (count() == 0) {
    heard::refuse(s_, heard::kListEmpty);
    park_cursor();
    return;
  }
  if (count() == 1) {
    // The subtitles list can be emptied this way; the other two keep their last item.
    if (list_.subtitles) {
      list_.items.front().clear();
      lists_changed();
    }
    heard::refuse(s_, list_.subtitles ? heard::kLastSubtitleCleared : heard::kLastItemKept);
    open();
    return;
  }
  const int pos = position(row());
  if (pos > count()) return;
  const auto index = static_cast<std::ptrdiff_t>(pos - 1);
  list_.items.erase(list_.items.begin() + index);
  // The hit counts move with their terms.
  if (list_.hits != nullptr) list_.hits->erase(list_.hits->begin() + index);
  lists_changed();
  redraw(true);
}

void ListEditor::move_highlight(std::uint8_t code) {
  switch (code) {
    case scan::kUp:
      --row();
      break;
    case scan::kDown:
      ++row();
      break;
    case scan::kPgUp:
      --page();
      break;
    case scan::kPgDn:
      ++page();
      break;
    default:
      return;
  }
  draw_list(true);
}

template <void (ListEditor::*action)()>
Step act(ListEditor& editor) {
  (editor.*action)();
  return Step::stay();
}

template <std::uint8_t code>
Step move(ListEditor& editor) {
  editor.move_highlight(code);
  return Step::stay();
}

constexpr std::array<KeyRow<ListEditor>, 9> kKeys{{
    {Key::scan(scan::kUp), "Up", "the item above", move<scan::kUp>},
    {Key::scan(scan::kDown), "Down", "the item below", move<scan::kDown>},
    {Key::scan(scan::kPgUp), "PgUp", "the page before", move<scan::kPgUp>},
    {Key::scan(scan::kPgDn), "PgDn", "the page after", move<scan::kPgDn>},
    {Key::plain('a'), "a", "add an item", act<&ListEditor::add>},
    {Key::plain('e'), "e", "edit the highlighted item", act<&ListEditor::edit>},
    {Key::plain('r'), "r", "remove the highlighted item", act<&ListEditor::remove>},
    {Key::plain('s'), "s", "save the list", act<&ListEditor::save>},
    {Key::plain(keys::kEsc), "Esc", "back to the configuration editor",
     [](ListEditor& e) { return e.leave(); }},
}};

}  // namespace

void run_list_editor(Session& session, int section_number) {
  ListEditor editor(session, section_number);
  run_screen(editor.console(), Screen{editor.title(), [&editor] { editor.open(); },
                                      bind_keys<ListEditor>(editor, kKeys), nullptr});
}

std::vector<KeyHelp> list_editor_keys() { return help_of<ListEditor>(kKeys); }

}  // namespace qvl
