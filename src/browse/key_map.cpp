/*
 * Maps the keys of the entry screen to the functions they run, through one constant table that
 * also holds each key's printed name and a short description. find_binding searches the table for
 * a pressed key, and entry_screen_keys hands out the same rows, so what is listed and what is run
 * cannot differ. A handler takes the Session and returns a Next; those in navigation.cpp answer
 * Redraw once the entry may have changed and Wait when it stays. Handlers that need a bookmark,
 * batch file or field number get it fixed by a template argument or a small lambda.
 */
#include "browse/key_map.h"

#include <array>

#include "browse/navigation.h"
#include "info/info_screens.h"
#include "output/writer.h"
#include "search/auto_search.h"
#include "search/field_search.h"
#include "session/saving.h"
#include "settings/config_editor.h"
#include "shell/exit_screen.h"

namespace qvl {
namespace {

// Fixing N at compile time gives each key a function that takes only the Session. An unset
// bookmark holds 0, which jump_to_entry answers with Wait, so the entry stays.
template <int N>
Next jump_bookmark(Session& s) { return jump_to_bookmark(s, N); }
// Replaces whatever bookmark N held with the current entry number; saving is a separate step, on
// the key b.
template <int N>
Next set_mark(Session& s) { return set_bookmark(s, N); }
// Stores 0, the value jump_to_bookmark and start_bookmark treat as no bookmark.
template <int N>
Next clear_mark(Session& s) { return clear_bookmark(s, N); }
template <int N>
Next batch(Session& s) { return run_batch_file(s, N); }

// Gives save_bookmarks the signature the table needs; the entry does not change, hence Wait.
Next save_marks(Session& s) {
  save_bookmarks(s);
  return Next::Wait;
}

// The cast keeps a char above 127 positive where char is signed: '\xE9' becomes 233, not -23.
constexpr Key plain(char c) { return Key::plain(static_cast<std::uint8_t>(c)); }

// Rows are tried from the top, so if two rows held the same key the later one would never run. The
// array takes its size from the rows, so a new key needs no count changed. Lambdas here must
// capture nothing.
constexpr std::array kBindings{
    KeyBinding{plain('\r'), "Enter", "next entry", next_entry},
    KeyBinding{plain(' '), "Space", "next entry", next_entry},
    KeyBinding{Key::scan(scan::kPgUp), "PgUp", "previous entry", previous_entry},
    KeyBinding{plain('j'), "j", "jump to an entry by its number", jump_prompt},
    KeyBinding{plain('c'), "c", "skip to the next heading or category", skip_to_next_category},
    KeyBinding{plain('r'), "r", "restart from the first entry", restart},
    KeyBinding{Key::scan(scan::function_key(9)), "F9", "go to bookmark 1", jump_bookmark<1>},
    KeyBinding{Key::scan(scan::function_key(10)), "F10", "go to bookmark 2", jump_bookmark<2>},
    KeyBinding{Key::scan(scan::kF11), "F11", "go to bookmark 3", jump_bookmark<3>},
    KeyBinding{Key::scan(scan::kF12), "F12", "go to bookmark 4", jump_bookmark<4>},
    KeyBinding{Key::scan(scan::kCtrlF9), "Ctrl-F9", "set bookmark 1 here", set_mark<1>},
    KeyBinding{Key::scan(scan::kCtrlF10), "Ctrl-F10", "set bookmark 2 here", set_mark<2>},
    KeyBinding{Key::scan(scan::kCtrlF11), "Ctrl-F11", "set bookmark 3 here", set_mark<3>},
    KeyBinding{Key::scan(scan::kCtrlF12), "Ctrl-F12", "set bookmark 4 here", set_mark<4>},
    KeyBinding{Key::scan(scan::kShiftF9), "Shift-F9", "clear bookmark 1", clear_mark<1>},
    KeyBinding{Key::scan(scan::kShiftF10), "Shift-F10", "clear bookmark 2", clear_mark<2>},
    KeyBinding{Key::scan(scan::kShiftF11), "Shift-F11", "clear bookmark 3", clear_mark<3>},
    KeyBinding{Key::scan(scan::kShiftF12), "Shift-F12", "clear bookmark 4", clear_mark<4>},
    KeyBinding{plain('b'), "b", "save the bookmarks", save_marks},
    KeyBinding{Key::scan(scan::function_key(5)), "F5", "go to the prequel",
               [](Session& s) { return follow_reference(s, field::kPrequel); }},
    KeyBinding{Key::scan(scan::function_key(6)), "F6", "go to the sequel",
               [](Session& s) { return follow_reference(s, field::kSequel); }},
    KeyBinding{Key::scan(scan::function_key(7)), "F7", "type the prequel number",
               [](Session& s) { return edit_reference(s, field::kPrequel); }},
    KeyBinding{Key::scan(scan::function_key(8)), "F8", "type the sequel number",
               [](Session& s) { return edit_reference(s, field::kSequel); }},
    KeyBinding{plain('p'), "p", "fill in or clear the prequel number",
               [](Session& s) { return toggle_reference(s, field::kPrequel); }},
    KeyBinding{plain('s'), "s", "fill in or clear the sequel number",
               [](Session& s) { return toggle_reference(s, field::kSequel); }},
    KeyBinding{Key::scan(scan::function_key(3)), "F3", "search menu", open_search_menu},
    KeyBinding{Key::scan(scan::function_key(4)), "F4", "search forward", run_field_search},
    KeyBinding{plain(1), "Ctrl-A", "add the author to the auto-search list",
               [](Session& s) { return add_auto_search_term(s, field::kAuthor); }},
    KeyBinding{plain(14), "Ctrl-N", "add the narrator to the auto-search list",
               [](Session& s) { return add_auto_search_term(s, field::kNarrator); }},
    KeyBinding{plain('a'), "a", "auto-search", run_auto_search},
    KeyBinding{plain('w'), "w", "append the entry", append_entry},
    KeyBinding{plain('i'), "i", "export the entry", export_entry},
    KeyBinding{plain('l'), "l", "append and export the entry", append_and_export},
    KeyBinding{Key::scan(scan::function_key(1)), "F1", "help", show_help},
    KeyBinding{Key::scan(scan::function_key(2)), "F2", "settings", open_config_editor},
    KeyBinding{plain('/'), "/", "file information", show_file_information},
    KeyBinding{Key::scan(scan::kAltE), "Alt-E", "command interpreter", run_shell},
    KeyBinding{Key::scan(scan::kAltF1), "Alt-F1", "run qvl-f1.bat", batch<1>},
    KeyBinding{Key::scan(scan::kAltF1 + 1), "Alt-F2", "run qvl-f2.bat", batch<2>},
    KeyBinding{Key::scan(scan::kAltF1 + 2), "Alt-F3", "run qvl-f3.bat", batch<3>},
    KeyBinding{Key::scan(scan::kAltF1 + 3), "Alt-F4", "run qvl-f4.bat", batch<4>},
    KeyBinding{plain(27), "Esc", "end qvl", show_exit_screen},
};

}  // namespace

// The span views static storage, so it stays valid after the call.
std::span<const KeyBinding> entry_screen_keys() { return kBindings; }

// Returns nullptr for a key without a row, which the caller must check before using the result.
const KeyBinding* find_binding(Key key) {
  // Iterating by reference matters: the address returned must be that of the table's row, not of a
  // loop copy.
  for (const KeyBinding& binding : kBindings) {
    if (binding.key == key) return &binding;
  }
  return nullptr;
}

}  // namespace qvl
