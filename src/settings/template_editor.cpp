#include "settings/template_editor.h"

#include <string>

#include "session/saving.h"
#include "settings/screen_parts.h"
#include "store/template_fields.h"
#include "text/words.h"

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

  void run() {
    open_screen(s_.console, kSectionNames[section_]);
    print_at(s_.console, 25, 1, "[R] Clear and Restart  {Esc} Exit");
    if (cursor() == 0) cursor() = 1;
    draw();
    for (;;) {
      const Key key = s_.console.wait_key();
      if (key.is_plain(keys::kEsc)) {
        if (s_.option(option::kAutoSave)) save_config_section(s_, section_);
        return;
      }
      if (key.is_plain('s')) {
        save_config_section(s_, section_);
        park_cursor();
      } else if (key.is_plain('r')) {
        template_ = text::word_at(1, template_);
        draw();
      } else if (key.is_plain(keys::kEnter)) {
        append_highlighted_name();
        draw();
      } else if (key.is_scan(scan::kUp) || key.is_scan(scan::kDown)) {
        cursor() += key.is_scan(scan::kUp) ? -1 : 1;
        draw();
      }
    }
  }

 private:
  int& cursor() { return s_.settings.template_field_cursor; }
  void park_cursor() { s_.console.move(screen_row(cursor()), 1); }

  void append_highlighted_name() {
    if (text::word_count(template_) == kFullTemplateWords) {
      s_.console.beep();
      return;
    }
    template_ += ' ';
    template_ += kTemplateFieldNames[cursor()];
  }

  void draw() {
    if (cursor() < 1) cursor() = kTemplateFieldCount;
    if (cursor() > kTemplateFieldCount) cursor() = 1;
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
