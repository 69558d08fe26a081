/*
 * Ties the keys of the entry screen to the actions they run, through constant tables, and derives
 * the help listing from the same tables. Each action wraps a function taking the session and a
 * number, key bindings point at actions, and the second keys of the prefixes are joined behind the
 * single keys into one array. The command loop reads the bindings and prefixes as spans, looks up
 * the key after a prefix with find_binding, and gets back a Next telling it what to do with the
 * screen. Bindings, actions and prefixes refer to each other by address, so identity and not equal
 * content decides a match.
 */
#include "commands/key_map.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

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

// The copy kept in saved_bookmarks is what leave_or_ask compares with, so it is renewed only after
// the save succeeded. After a failed save it keeps its old value, and Esc goes on asking about the
// unsaved bookmarks.
bool save_marks_now(Session& s) {
  if (!save_bookmarks(s)) return false;
  s.browse.saved_bookmarks = s.bookmarks.value;
  heard::confirm(s, heard::kBookmarksSaved);
  return true;
}

// The result of the save is dropped because the entry screen waits either way. The unnamed number
// is there only to fit the signature of Action::run.
Next save_marks(Session& s, int) {
  save_marks_now(s);
  return Next::Wait;
}

// Esc: under option 18, bookmarks changed since they were loaded or saved are not dropped
// unasked. "b" saves them and leaves (a failed save stays, its reason on row 24), Esc again
// leaves without them, any other key stays on the entry and says so. Leaving ends qvl through
// the exit screen, or goes back to the shelf the issue was opened from (the command loop decides).
Next leave_or_ask(Session& s, int) {
  // The bookmarks are compared by value, not by a changed flag: one moved from entry 10 to 20 and
  // back to 10 asks nothing.
  if (!heard::on(s) || s.bookmarks.value == s.browse.saved_bookmarks) return Next::Leave;
  const std::string_view asked = s.shelf.issue_open ? heard::kBackQuestion : heard::kExitQuestion;
  const Screen question{"exit question",
                        [&s, asked] {
                          // The cursor goes to the start of row 24 last, so that it rests on the
                          // question while the key is awaited. When the answer is to stay, the
                          // command loop's after_action puts it back on row 1.
                          s.console.clear_row(24);
                          s.console.speak_within_row(asked);
                          s.console.move(24, 1);
                        },
                        {},
                        [&s](Key key) {
                          // Each branch closes the screen, so one key settles the question.
                          if (key.is_plain(keys::kEsc)) return Step::close(Next::Leave);
                          if (key.is_plain('b'))
                            return Step::close(save_marks_now(s) ? Next::Leave : Next::Wait);
                          // The row is cleared on this path alone: after a failed save it holds
                          // the reason, which clearing would wipe out.
                          s.console.clear_row(24);
                          heard::confirm(s, heard::kStaying);
                          return Step::close(Next::Wait);
                        }};
  // The callbacks hold the session by reference, so the question has to be run to its end here,
  // not kept for later.
  return run_screen(s.console, question);
}

Next where_am_i(Session& s, int) {
  heard::confirm(s, heard::where_am_i(s));
  return Next::Wait;
}

// An action that takes no number.
template <Next (*run)(Session&)>
Next plainly(Session& s, int) {
  // The wrapped function is a template argument, so each use yields an ordinary function whose
  // address fits Action::run; a lambda with a capture would not.
  return run(s);
}

// An action on field `field_number` of the entry (the prequel, the sequel, the author ...).
template <Next (*run)(Session&, int), int field_number>
Next on_field(Session& s, int) {
  // The field is fixed at compile time, and the number coming from the key is ignored. That is why
  // F5 and F6 need no number in the key table.
  return run(s, field_number);
}

constexpr Drive kJump = Drive::Jump;
constexpr Drive kSearch = Drive::Search;

// An action that names no drive keeps Drive::None, so an end of the catalogue inside it is worded
// as after a plain step.
constexpr Action kNextEntry{"next-entry", "next entry", plainly<next_entry>};
// Going back counts as a jump, so the end-of-file prompt uses the wording for a driver even though
// only one entry was asked for.
constexpr Action kPreviousEntry{"previous-entry", "previous entry", plainly<previous_entry>, kJump};
constexpr Action kJumpPrompt{"jump", "jump to an entry by its number", plainly<jump_prompt>, kJump};
constexpr Action kNextCategory{"next-category", "skip to the next heading or category",
                               plainly<skip_to_next_category>};
constexpr Action kRestart{"restart", "restart from the first entry", plainly<restart>};
// The bookmark functions take the number themselves and so stand here without a wrapper.
constexpr Action kGoToBookmark{"go-to-bookmark", "go to bookmark #", jump_to_bookmark, kJump};
constexpr Action kSetBookmark{"set-bookmark", "set bookmark # to the entry shown", set_bookmark};
constexpr Action kClearBookmark{"clear-bookmark", "clear bookmark #", clear_bookmark};
constexpr Action kSaveBookmarks{"save-bookmarks", "save this catalogue's bookmarks", save_marks};
// Following a reference counts as a search: when the catalogue ends first, the command loop says
// "not found" before it prompts.
constexpr Action kFollowPrequel{"follow-prequel", "go to the entry whose book number is the prequel number",
                                on_field<follow_reference, field::kPrequel>, kSearch};
constexpr Action kFollowSequel{"follow-sequel", "go to the entry whose book number is the sequel number",
                               on_field<follow_reference, field::kSequel>, kSearch};
constexpr Action kTypePrequel{"type-prequel", "type the prequel number",
                              on_field<edit_reference, field::kPrequel>};
constexpr Action kTypeSequel{"type-sequel", "type the sequel number",
                             on_field<edit_reference, field::kSequel>};
constexpr Action kTogglePrequel{"toggle-prequel", "fill in or clear the prequel number from the entry's text",
                                on_field<toggle_reference, field::kPrequel>};
constexpr Action kToggleSequel{"toggle-sequel", "fill in or clear the sequel number from the entry's text",
                               on_field<toggle_reference, field::kSequel>};
constexpr Action kSearchMenu{"search-menu", "search menu: choose a field and type its search term",
                             plainly<open_search_menu>};
constexpr Action kFieldSearch{"field-search",
                              "search forward for the next entry whose chosen field holds the term",
                              plainly<run_field_search>, kSearch};
constexpr Action kAddAuthor{"add-author", "add the author to the auto-search list",
                            on_field<add_auto_search_term, field::kAuthor>};
constexpr Action kAddNarrator{"add-narrator", "add the narrator to the auto-search list",
                              on_field<add_auto_search_term, field::kNarrator>};
constexpr Action kAutoSearch{"auto-search", "auto-search: the next entry that holds any term of the list",
                             plainly<run_auto_search>, kSearch};
constexpr Action kAppend{"append", "append the entry", plainly<append_entry>};
constexpr Action kExport{"export", "export the entry", plainly<export_entry>};
constexpr Action kAppendAndExport{"append-and-export", "append and export the entry",
                                  plainly<append_and_export>};
constexpr Action kHelp{"help", "help: the help file, 25 lines a page", plainly<show_help>};
constexpr Action kSettings{"settings", "settings: the configuration editor", plainly<open_config_editor>};
constexpr Action kFileInformation{"file-information", "file information", plainly<show_file_information>};
constexpr Action kShell{"shell", "hand the terminal to the command interpreter until it ends",
                        plainly<run_shell>};
// The "#" within the file name is filled in too, so Alt-F2 is listed as "run qvl-f2.bat".
constexpr Action kBatchFile{"batch-file", "run qvl-f#.bat", run_batch_file};
constexpr Action kWhereAmI{
    "where-am-i", "where am I: the entry number, heading and category, bookmarks and search", where_am_i};
constexpr Action kEnd{"end", "end qvl", leave_or_ask};

// Keys that reach qvl on every keyboard, for actions whose function keys the Linux console,
// GNOME Terminal or the desktop take: "m", "u" and "x" followed by 1 to 4 set a bookmark, clear
// one or run a batch file. The prefix is announced on row 24; a second key it has no binding
// for (Esc among them) cancels it.
constexpr std::array kPrefixes{
    KeyPrefix{Key::plain('m'), "m", heard::kSetBookmarkPrompt, &kSetBookmark},
    KeyPrefix{Key::plain('u'), "u", heard::kClearBookmarkPrompt, &kClearBookmark},
    KeyPrefix{Key::plain('x'), "x", heard::kBatchFilePrompt, &kBatchFile},
};

// The cast keeps a character code within 0 to 255 where char is signed.
constexpr Key plain(char c) { return Key::plain(static_cast<std::uint8_t>(c)); }
constexpr Key fkey(int n) { return Key::scan(scan::function_key(n)); }

// The order here is the order of the help. Alt-F2 to Alt-F4 are written as the three scan codes
// that follow the one of Alt-F1.
constexpr std::array kKeysOfTheirOwn{
    KeyBinding{plain('\r'), "Enter", &kNextEntry},
    KeyBinding{plain(' '), "Space", &kNextEntry},
    KeyBinding{Key::scan(scan::kPgUp), "PgUp", &kPreviousEntry},
    KeyBinding{plain('j'), "j", &kJumpPrompt},
    KeyBinding{plain('c'), "c", &kNextCategory},
    KeyBinding{plain('r'), "r", &kRestart},
    KeyBinding{fkey(9), "F9", &kGoToBookmark, 1},
    KeyBinding{plain('1'), "1", &kGoToBookmark, 1},
    KeyBinding{fkey(10), "F10", &kGoToBookmark, 2},
    KeyBinding{plain('2'), "2", &kGoToBookmark, 2},
    KeyBinding{fkey(11), "F11", &kGoToBookmark, 3},
    KeyBinding{plain('3'), "3", &kGoToBookmark, 3},
    KeyBinding{fkey(12), "F12", &kGoToBookmark, 4},
    KeyBinding{plain('4'), "4", &kGoToBookmark, 4},
    KeyBinding{Key::scan(scan::kCtrlF9), "Ctrl-F9", &kSetBookmark, 1},
    KeyBinding{Key::scan(scan::kCtrlF10), "Ctrl-F10", &kSetBookmark, 2},
    KeyBinding{Key::scan(scan::kCtrlF11), "Ctrl-F11", &kSetBookmark, 3},
    KeyBinding{Key::scan(scan::kCtrlF12), "Ctrl-F12", &kSetBookmark, 4},
    KeyBinding{Key::scan(scan::kShiftF9), "Shift-F9", &kClearBookmark, 1},
    KeyBinding{Key::scan(scan::kShiftF10), "Shift-F10", &kClearBookmark, 2},
    KeyBinding{Key::scan(scan::kShiftF11), "Shift-F11", &kClearBookmark, 3},
    KeyBinding{Key::scan(scan::kShiftF12), "Shift-F12", &kClearBookmark, 4},
    KeyBinding{plain('b'), "b", &kSaveBookmarks},
    KeyBinding{fkey(5), "F5", &kFollowPrequel},
    KeyBinding{fkey(6), "F6", &kFollowSequel},
    KeyBinding{fkey(7), "F7", &kTypePrequel},
    KeyBinding{fkey(8), "F8", &kTypeSequel},
    KeyBinding{plain('p'), "p", &kTogglePrequel},
    KeyBinding{plain('s'), "s", &kToggleSequel},
    KeyBinding{fkey(3), "F3", &kSearchMenu},
    KeyBinding{fkey(4), "F4", &kFieldSearch},
    KeyBinding{Key::plain(keys::kCtrlA), "Ctrl-A", &kAddAuthor},
    KeyBinding{Key::plain(keys::kCtrlN), "Ctrl-N", &kAddNarrator},
    KeyBinding{plain('a'), "a", &kAutoSearch},
    KeyBinding{plain('w'), "w", &kAppend},
    KeyBinding{plain('i'), "i", &kExport},
    KeyBinding{plain('l'), "l", &kAppendAndExport},
    KeyBinding{fkey(1), "F1", &kHelp},
    KeyBinding{fkey(2), "F2", &kSettings},
    KeyBinding{plain('/'), "/", &kFileInformation},
    KeyBinding{Key::scan(scan::kAltE), "Alt-E", &kShell},
    KeyBinding{Key::scan(scan::kAltF1), "Alt-F1", &kBatchFile, 1},
    KeyBinding{Key::scan(scan::kAltF1 + 1), "Alt-F2", &kBatchFile, 2},
    KeyBinding{Key::scan(scan::kAltF1 + 2), "Alt-F3", &kBatchFile, 3},
    KeyBinding{Key::scan(scan::kAltF1 + 3), "Alt-F4", &kBatchFile, 4},
    KeyBinding{plain('?'), "?", &kWhereAmI},
    KeyBinding{Key::plain(keys::kEsc), "Esc", &kEnd},
};

// The second keys of a prefix: 1 to 4 run its action with that number.
constexpr std::array<KeyBinding, 4> digits_after(const KeyPrefix& prefix) {
  // The address of the prefix is stored, so the argument must be an element of kPrefixes itself; a
  // copy would never match in find_binding.
  return {KeyBinding{plain('1'), "1", prefix.action, 1, &prefix},
          KeyBinding{plain('2'), "2", prefix.action, 2, &prefix},
          KeyBinding{plain('3'), "3", prefix.action, 3, &prefix},
          KeyBinding{plain('4'), "4", prefix.action, 4, &prefix}};
}

template <std::size_t... Sizes>
constexpr auto joined(const std::array<KeyBinding, Sizes>&... parts) {
  std::array<KeyBinding, (Sizes + ...)> all{};
  // The fold runs from left to right, each part landing where the earlier ones end: the 47 single
  // keys at 0, then the four digits of "m", "u" and "x" at 47, 51 and 55, 59 bindings in all.
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(at)), at += Sizes), ...);
  return all;
}

// A prefix added to kPrefixes must be joined here as well. Otherwise the entry screen accepts it,
// but every second key finds no binding and cancels.
constexpr auto kBindings = joined(kKeysOfTheirOwn, digits_after(kPrefixes[0]), digits_after(kPrefixes[1]),
                                  digits_after(kPrefixes[2]));

// The help text with the binding's number in place of "#".
std::string numbered_help(const KeyBinding& binding) {
  std::string help(binding.action->help);
  // Only the first "#" is replaced, and a text without one is returned as it is: "go to bookmark
  // #" with number 3 gives "go to bookmark 3".
  if (const std::size_t at = help.find('#'); at != std::string::npos) {
    help.replace(at, 1, std::to_string(binding.number));
  }
  return help;
}

// The prefix keeps "m 1", which sets bookmark 1, apart from the "1" that goes to it.
std::string key_name(const KeyBinding& binding) {
  if (binding.prefix == nullptr) return std::string(binding.name);
  return std::string(binding.prefix->name) + " " + std::string(binding.name);
}

}  // namespace

// Both spans view constants that last as long as the program, so the command loop may keep
// references to their elements in its key handlers.
std::span<const KeyBinding> entry_screen_bindings() { return kBindings; }
std::span<const KeyPrefix> entry_screen_prefixes() { return kPrefixes; }

const KeyBinding* find_binding(const KeyPrefix* prefix, Key key) {
  for (const KeyBinding& binding : kBindings) {
    // Both parts must match because "1" stands in the table four times: alone and after each of
    // the three prefixes. Should a pair occur twice, the earlier binding wins.
    if (binding.prefix == prefix && binding.key == key) return &binding;
  }
  return nullptr;
}

std::vector<ActionHelp> entry_screen_help() {
  std::vector<ActionHelp> listed;
  // Runs parallel to `listed`: the position of an action and number here is the index of its help
  // line there.
  std::vector<std::pair<const Action*, int>> order;
  for (const KeyBinding& binding : kBindings) {
    // The number is part of the identity, so the four bookmarks get a line each, while actions
    // without a number share 0.
    const std::pair<const Action*, int> which{binding.action, binding.number};
    std::size_t at = 0;
    while (at < order.size() && order[at] != which) ++at;
    // Both lists grow together, or the index found in one would point at the wrong line of the
    // other.
    if (at == order.size()) {
      order.push_back(which);
      listed.push_back({numbered_help(binding), {}});
    }
    listed[at].keys.push_back(key_name(binding));
  }
  return listed;
}

}  // namespace qvl
