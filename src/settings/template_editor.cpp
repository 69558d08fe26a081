/*
 * Edits one of two configuration templates, a line of words whose first word is a tag and whose
 * other words are field names. run_template_editor binds a TemplateEditor to the session, and
 * run_screen calls its open and then its key actions. The actions change the template string in
 * the configuration directly, and draw rebuilds the rows from that string. The cursor is kept in
 * the session settings, so it outlasts the editor and is shared by both templates.
 */
#include "settings/template_editor.h"

#include <array>
#include <string>

#include "session/heard.h"
#include "session/saving.h"
#include "settings/screen_parts.h"
#include "store/template_fields.h"
#include "text/words.h"
#include "ui/menu.h"

namespace qvl {
namespace {

using settings_screen::open_screen;
using settings_screen::print_at;
using settings_screen::speak_highlighted;

constexpr int kWordRows = 20;
constexpr int kFirstWordColumn = 30;
constexpr int kSecondWordColumn = 50;
// The tag and 40 field names; a template of exactly this many words takes no more.
constexpr int kFullTemplateWords = 41;

int screen_row(int k) { return 3 + k; }

// Holds a reference to the template in the session's configuration, not a copy, so a change counts
// before it is saved and leaving does not undo it. Any section other than kAppend edits the export
// template.
class TemplateEditor {
 public:
  TemplateEditor(Session& s, int section_number)
      : s_(s),
        section_(section_number),
        template_(section_number == section::kAppend ? s.config.append_template : s.config.export_template) {}

  void open() {
    open_screen(s_, kSectionNames[section_]);
    settings_screen::print_key_line(s_, "[R] Clear and Restart  {Esc} Exit");
    heard::say(s_, heard::template_words(template_));
    // A cursor still at 0 starts on the first name; this must come before draw, which wraps it
    // into range.
    if (cursor() == 0) cursor() = 1;
    draw();
  }

  Step leave() {
    auto_save_config_section(s_, section_);
    return Step::close(Next::Redraw);
  }

  Step save() {
    save_config_section(s_, section_);
    park_cursor();
    return Step::stay();
  }

  Step clear() {
    // Only the first word, the tag, is kept; every field name after it goes.
    template_ = text::word_at(1, template_);
    draw();
    heard::say(s_, heard::template_words(template_));
    return Step::stay();
  }

  Step append() {
    const bool appended = append_highlighted_name();
    draw();
    // The template is read out again only when it has grown; after a refusal the screen is just
    // redrawn.
    if (appended) heard::say(s_, heard::template_words(template_));
    return Step::stay();
  }

  Step move_highlight(int delta) {
    cursor() += delta;
    draw();
    return Step::stay();
  }

  Console& console() { return s_.console; }
  std::string_view title() const { return kSectionNames[section_]; }

 private:
  int& cursor() { return s_.settings.template_field_cursor; }
  void park_cursor() { menu::rest_on(s_.console, screen_row(cursor())); }

  // Expects a cursor already wrapped by draw, as it indexes the names directly. With 40 words the
  // name is added as the 41st; with 41 it is refused and the template stays as it was.
  bool append_highlighted_name() {
    if (text::word_count(template_) == kFullTemplateWords) {
      heard::refuse(s_, heard::kTemplateFull);
      return false;
    }
    template_ += ' ';
    template_ += kTemplateFieldNames[cursor()];
    return true;
  }

  void draw() {
    menu::wrap(cursor(), 1, kTemplateFieldCount);
    const std::vector<std::string_view> words = text::split_words(template_);
    // Counts words from 1, the tag being word 1, and gives an empty text past the end.
    auto word = [&](std::size_t n) { return n <= words.size() ? words[n - 1] : std::string_view{}; };
    for (int k = 1; k <= kWordRows; ++k) {
      s_.console.clear_row(screen_row(k));
      // Skips the tag: rows 1 to 20 show words 2 to 21 here and words 22 to 41 in the second
      // column.
      print_at(s_.console, screen_row(k), kFirstWordColumn, word(k + 1));
      print_at(s_.console, screen_row(k), kSecondWordColumn, word(k + 21));
    }
    // Drawn after the loop above, since clearing a row also wipes the field name at its left.
    for (int n = 1; n <= kTemplateFieldCount; ++n) {
      print_at(s_.console, screen_row(n), 1, kTemplateFieldNames[n]);
    }
    speak_highlighted(s_, screen_row(cursor()), 1, kTemplateFieldNames[cursor()]);
    park_cursor();
  }

  Session& s_;
  int section_;
  std::string& template_;
};

// Extended Up and Down only: a plain "H" or "P" does nothing here.
constexpr std::array<KeyRow<TemplateEditor>, 6> kKeys{{
    {Key::scan(scan::kUp), "Up", "the field name above",
     [](TemplateEditor& e) { return e.move_highlight(-1); }},
    {Key::scan(scan::kDown), "Down", "the field name below",
     [](TemplateEditor& e) { return e.move_highlight(1); }},
    {Key::plain(keys::kEnter), "Enter", "append the highlighted field name to the template",
     [](TemplateEditor& e) { return e.append(); }},
    {Key::plain('r'), "r", "clear the template", [](TemplateEditor& e) { return e.clear(); }},
    {Key::plain('s'), "s", "save the template", [](TemplateEditor& e) { return e.save(); }},
    {Key::plain(keys::kEsc), "Esc", "back to the configuration editor",
     [](TemplateEditor& e) { return e.leave(); }},
}};

}  // namespace

void run_template_editor(Session& session, int section_number) {
  TemplateEditor editor(session, section_number);
  run_screen(editor.console(), Screen{editor.title(), [&editor] { editor.open(); },
                                      bind_keys<TemplateEditor>(editor, kKeys), nullptr});
}

std::vector<KeyHelp> template_editor_keys() { return help_of<TemplateEditor>(kKeys); }

}  // namespace qvl
