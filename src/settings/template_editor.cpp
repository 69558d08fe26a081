#include "settings/template_editor.h"

#include <string>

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

class TemplateEditor {
 public:
  TemplateEditor(Session& s, int section_number)
      : s_(s),
        section_(section_number),
        template_(section_number == section::kAppend ? s.config.append_template
                                                     : s.config.export_template) {}

  void run() { run_screen(s_.console, screen()); }

 private:
  int& cursor() { return s_.settings.template_field_cursor; }
  void park_cursor() { menu::rest_on(s_.console, screen_row(cursor())); }

  Screen screen() {
    Screen screen{kSectionNames[section_], [this] { open(); },
                  {menu::esc_key("back to the configuration editor", [this] { return leave(); }),
                   ScreenKey{Key::plain('s'), "s", "save the template", [this] { return save(); }},
                   ScreenKey{Key::plain('r'), "r", "clear the template", [this] { return clear(); }},
                   ScreenKey{Key::plain(keys::kEnter), "Enter", "append the field name",
                             [this] { return append(); }}},
                  nullptr};
    // Extended Up and Down only: a plain "H" or "P" does nothing here.
    for (ScreenKey& key :
         menu::up_down_keys(cursor(), [this] { draw(); }, KeyMatch::Exact, "choose a field name")) {
      screen.keys.push_back(std::move(key));
    }
    return screen;
  }

  void open() {
    open_screen(s_.console, kSectionNames[section_]);
    print_at(s_.console, 25, 1, "[R] Clear and Restart  {Esc} Exit");
    if (cursor() == 0) cursor() = 1;
    draw();
  }

  Step leave() {
    if (s_.option(option::kAutoSave)) save_config_section(s_, section_);
    return Step::close(Next::Redraw);
  }

  Step save() {
    save_config_section(s_, section_);
    park_cursor();
    return Step::stay();
  }

  Step clear() {
    template_ = text::word_at(1, template_);
    draw();
    return Step::stay();
  }

  Step append() {
    append_highlighted_name();
    draw();
    return Step::stay();
  }

  void append_highlighted_name() {
    if (text::word_count(template_) == kFullTemplateWords) {
      s_.console.beep();
      return;
    }
    template_ += ' ';
    template_ += kTemplateFieldNames[cursor()];
  }

  void draw() {
    menu::wrap(cursor(), 1, kTemplateFieldCount);
    const std::vector<std::string_view> words = text::split_words(template_);
    auto word = [&](std::size_t n) {
      return n <= words.size() ? words[n - 1] : std::string_view{};
    };
    for (int k = 1; k <= kWordRows; ++k) {
      s_.console.clear_row(screen_row(k));
      print_at(s_.console, screen_row(k), kFirstWordColumn, word(k + 1));
      print_at(s_.console, screen_row(k), kSecondWordColumn, word(k + 21));
    }
    for (int n = 1; n <= kTemplateFieldCount; ++n) {
      print_at(s_.console, screen_row(n), 1, kTemplateFieldNames[n]);
    }
    speak_highlighted(s_.console, screen_row(cursor()), 1, kTemplateFieldNames[cursor()]);
    park_cursor();
  }

  Session& s_;
  int section_;
  std::string& template_;
};

}  // namespace

void run_template_editor(Session& session, int section_number) {
  TemplateEditor(session, section_number).run();
}

}  // namespace qvl
