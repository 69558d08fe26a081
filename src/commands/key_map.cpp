#include "commands/key_map.h"

#include <array>

#include "browse/navigation.h"
#include "doors/doors.h"
#include "info/info_screens.h"
#include "output/writer.h"
#include "search/auto_search.h"
#include "search/field_search.h"
#include "session/heard.h"
#include "session/saving.h"
#include "settings/config_editor.h"
#include "ui/screen.h"

namespace qvl {
namespace {

template <int N>
Next jump_bookmark(Session& s) { return jump_to_bookmark(s, N); }
template <int N>
Next set_mark(Session& s) { return set_bookmark(s, N); }
template <int N>
Next clear_mark(Session& s) { return clear_bookmark(s, N); }
template <int N>
Next batch(Session& s) { return run_batch_file(s, N); }

// Keys that reach qvl on every keyboard, for actions whose function keys the Linux console,
// GNOME Terminal or the desktop take: digits 1-4 go to a bookmark (F9-F12); "m", "u" and "x"
// followed by a digit 1-4 set a bookmark (Ctrl-F9-F12), clear one (Shift-F9-F12) or run a batch
// file (Alt-F1-F4). The prefix is announced on row 24; any other second key cancels it.
Next with_bookmark_digit(Session& s, std::string prompt, Next (*action)(Session&, int)) {
  const Screen digit_wait{"bookmark digit", [&s, &prompt] { heard::announce_prompt(s, prompt); }, {},
                          [&s, action](Key key) {
                            s.console.clear_row(24);
                            if (key.extended || key.code < '1' || key.code > '4') {
                              heard::confirm(s, heard::kPrefixCancelled);
                              return Step::close(Next::Wait);
                            }
                            return Step::close(action(s, key.code - '0'));
                          }};
  return run_screen(s.console, digit_wait);
}

Next mark_prefix(Session& s) { return with_bookmark_digit(s, "Set book mark 1 to 4", set_bookmark); }
Next unmark_prefix(Session& s) { return with_bookmark_digit(s, "Clear book mark 1 to 4", clear_bookmark); }
Next batch_prefix(Session& s) { return with_bookmark_digit(s, "Run batch file 1 to 4", run_batch_file); }

bool save_marks_now(Session& s) {
  if (!save_bookmarks(s)) return false;
  s.browse.saved_bookmarks = s.bookmarks.value;
  heard::confirm(s, heard::kBookmarksSaved);
  return true;
}

Next save_marks(Session& s) {
  save_marks_now(s);
  return Next::Wait;
}

// Esc: under option 18, bookmarks changed since they were loaded or saved are not dropped
// unasked. "b" saves them and ends (a failed save stays, its reason on row 24), Esc again ends
// without them, any other key stays on the entry.
Next leave_or_ask(Session& s) {
  if (!heard::on(s) || s.bookmarks.value == s.browse.saved_bookmarks) return show_exit_screen(s);
  const Screen question{"exit question",
                        [&s] {
                          s.console.clear_row(24);
                          s.console.speak_within_row(heard::kExitQuestion);
                          s.console.move(24, 1);
                        },
                        {},
                        [&s](Key key) {
                          if (key.is_plain(keys::kEsc)) return Step::close(show_exit_screen(s));
                          if (key.is_plain('b')) {
                            return Step::close(save_marks_now(s) ? show_exit_screen(s) : Next::Wait);
                          }
                          s.console.clear_row(24);
                          return Step::close(Next::Wait);
                        }};
  return run_screen(s.console, question);
}

Next where_am_i(Session& s) {
  heard::confirm(s, heard::where_am_i(s));
  return Next::Wait;
}

constexpr Key plain(char c) { return Key::plain(static_cast<std::uint8_t>(c)); }

constexpr Drive kJump = Drive::Jump;
constexpr Drive kSearch = Drive::Search;

constexpr std::array kBindings{
    KeyBinding{plain('\r'), "Enter", "next entry", next_entry},
    KeyBinding{plain(' '), "Space", "next entry", next_entry},
    KeyBinding{Key::scan(scan::kPgUp), "PgUp", "previous entry", previous_entry, kJump},
    KeyBinding{plain('j'), "j", "jump to an entry by its number", jump_prompt, kJump},
    KeyBinding{plain('c'), "c", "skip to the next heading or category", skip_to_next_category},
    KeyBinding{plain('r'), "r", "restart from the first entry", restart},
    KeyBinding{Key::scan(scan::function_key(9)), "F9", "go to bookmark 1", jump_bookmark<1>, kJump},
    KeyBinding{plain('1'), "1", "go to bookmark 1", jump_bookmark<1>, kJump},
    KeyBinding{Key::scan(scan::function_key(10)), "F10", "go to bookmark 2", jump_bookmark<2>, kJump},
    KeyBinding{plain('2'), "2", "go to bookmark 2", jump_bookmark<2>, kJump},
    KeyBinding{Key::scan(scan::kF11), "F11", "go to bookmark 3", jump_bookmark<3>, kJump},
    KeyBinding{plain('3'), "3", "go to bookmark 3", jump_bookmark<3>, kJump},
    KeyBinding{Key::scan(scan::kF12), "F12", "go to bookmark 4", jump_bookmark<4>, kJump},
    KeyBinding{plain('4'), "4", "go to bookmark 4", jump_bookmark<4>, kJump},
    KeyBinding{Key::scan(scan::kCtrlF9), "Ctrl-F9", "set bookmark 1 to the entry shown", set_mark<1>},
    KeyBinding{Key::scan(scan::kCtrlF10), "Ctrl-F10", "set bookmark 2 to the entry shown", set_mark<2>},
    KeyBinding{Key::scan(scan::kCtrlF11), "Ctrl-F11", "set bookmark 3 to the entry shown", set_mark<3>},
    KeyBinding{Key::scan(scan::kCtrlF12), "Ctrl-F12", "set bookmark 4 to the entry shown", set_mark<4>},
    KeyBinding{Key::scan(scan::kShiftF9), "Shift-F9", "clear bookmark 1", clear_mark<1>},
    KeyBinding{Key::scan(scan::kShiftF10), "Shift-F10", "clear bookmark 2", clear_mark<2>},
    KeyBinding{Key::scan(scan::kShiftF11), "Shift-F11", "clear bookmark 3", clear_mark<3>},
    KeyBinding{Key::scan(scan::kShiftF12), "Shift-F12", "clear bookmark 4", clear_mark<4>},
    KeyBinding{plain('b'), "b", "save this catalogue's bookmarks", save_marks},
    KeyBinding{Key::scan(scan::function_key(5)), "F5", "go to the entry whose book number is the prequel number",
               [](Session& s) { return follow_reference(s, field::kPrequel); }, kSearch},
    KeyBinding{Key::scan(scan::function_key(6)), "F6", "go to the entry whose book number is the sequel number",
               [](Session& s) { return follow_reference(s, field::kSequel); }, kSearch},
    KeyBinding{Key::scan(scan::function_key(7)), "F7", "type the prequel number",
               [](Session& s) { return edit_reference(s, field::kPrequel); }},
    KeyBinding{Key::scan(scan::function_key(8)), "F8", "type the sequel number",
               [](Session& s) { return edit_reference(s, field::kSequel); }},
    KeyBinding{plain('p'), "p", "fill in or clear the prequel number from the entry's text",
               [](Session& s) { return toggle_reference(s, field::kPrequel); }},
    KeyBinding{plain('s'), "s", "fill in or clear the sequel number from the entry's text",
               [](Session& s) { return toggle_reference(s, field::kSequel); }},
    KeyBinding{Key::scan(scan::function_key(3)), "F3", "search menu: choose a field and type its search term", open_search_menu},
    KeyBinding{Key::scan(scan::function_key(4)), "F4", "search forward for the next entry whose chosen field holds the term", run_field_search, kSearch},
    KeyBinding{Key::plain(keys::kCtrlA), "Ctrl-A", "add the author to the auto-search list",
               [](Session& s) { return add_auto_search_term(s, field::kAuthor); }},
    KeyBinding{Key::plain(keys::kCtrlN), "Ctrl-N", "add the narrator to the auto-search list",
               [](Session& s) { return add_auto_search_term(s, field::kNarrator); }},
    KeyBinding{plain('a'), "a", "auto-search: the next entry that holds any term of the list", run_auto_search, kSearch},
    KeyBinding{plain('w'), "w", "append the entry", append_entry},
    KeyBinding{plain('i'), "i", "export the entry", export_entry},
    KeyBinding{plain('l'), "l", "append and export the entry", append_and_export},
    KeyBinding{Key::scan(scan::function_key(1)), "F1", "help: the help file, 25 lines a page", show_help},
    KeyBinding{Key::scan(scan::function_key(2)), "F2", "settings: the configuration editor", open_config_editor},
    KeyBinding{plain('/'), "/", "file information", show_file_information},
    KeyBinding{Key::scan(scan::kAltE), "Alt-E", "hand the terminal to the command interpreter until it ends", run_shell},
    KeyBinding{Key::scan(scan::kAltF1), "Alt-F1", "run qvl-f1.bat", batch<1>},
    KeyBinding{Key::scan(scan::kAltF1 + 1), "Alt-F2", "run qvl-f2.bat", batch<2>},
    KeyBinding{Key::scan(scan::kAltF1 + 2), "Alt-F3", "run qvl-f3.bat", batch<3>},
    KeyBinding{Key::scan(scan::kAltF1 + 3), "Alt-F4", "run qvl-f4.bat", batch<4>},
    KeyBinding{plain('?'), "?", "where am I: the entry number, heading and category, bookmarks and search",
               where_am_i},
    KeyBinding{Key::plain(keys::kEsc), "Esc", "end qvl", leave_or_ask},
    KeyBinding{plain('m'), "m 1-4", "set bookmark 1 to 4 to the entry shown (as Ctrl-F9 to Ctrl-F12)", mark_prefix},
    KeyBinding{plain('u'), "u 1-4", "clear bookmark 1 to 4 (as Shift-F9 to Shift-F12)", unmark_prefix},
    KeyBinding{plain('x'), "x 1-4", "run qvl-f1.bat to qvl-f4.bat (as Alt-F1 to Alt-F4)", batch_prefix},
};

}  // namespace

std::span<const KeyBinding> entry_screen_keys() { return kBindings; }

const KeyBinding* find_binding(Key key) {
  for (const KeyBinding& binding : kBindings) {
    if (binding.key == key) return &binding;
  }
  return nullptr;
}

}  // namespace qvl
