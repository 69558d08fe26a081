// What option 18 ("SPEAK PROMPTS AND CONFIRMATIONS") adds to what is heard: prompts, the reason
// after a beep, what an action did, the key lines of the menus. Every such text is written here
// once, and these functions are the one place that looks at option 18 to speak them: with the
// option off nothing here is drawn or heard, so qvl sounds as it always has (only the prompts of
// the prefix keys, which row 24 shows in both modes, are written here for the words they share).
#pragma once

#include <string>
#include <string_view>

#include "session/session.h"
#include "ui/line_input.h"

namespace qvl::heard {

// Screens that did not say what they are when they open.
inline constexpr std::string_view kFileInformation = "File information";
inline constexpr std::string_view kHelp = "Help";
inline constexpr std::string_view kShell = "Command interpreter: type exit to come back to qvl";

// The reasons after a beep.
inline constexpr std::string_view kNoSearchTerm = "no search term: F3 chooses one";
inline constexpr std::string_view kAppendTemplateEmpty = "the append template has no fields";
inline constexpr std::string_view kExportTemplateEmpty = "the export template has no fields";
inline constexpr std::string_view kExportOff = "export is off: option 13";
inline constexpr std::string_view kAutoSearchListFull = "the auto-search list is full";
inline constexpr std::string_view kAutoSearchListEmpty = "the auto-search list is empty";
inline constexpr std::string_view kListFull = "the list is full";
inline constexpr std::string_view kListEmpty = "the list is empty";
inline constexpr std::string_view kAlreadyListed = "already in the list";
inline constexpr std::string_view kLastItemKept = "the last item stays";
inline constexpr std::string_view kLastSubtitleCleared = "the last subtitle is cleared";
inline constexpr std::string_view kTemplateFull = "the template is full";

// What an action did.
inline constexpr std::string_view kBookmarksSaved = "book marks saved";
// A configuration section saved ("s" in a settings screen); a failed save is heard as
// not_saved says.
inline constexpr std::string_view kSaved = "saved";
inline constexpr std::string_view kNotFound = "not found";
inline constexpr std::string_view kSearchStopped = "search stopped";
inline constexpr std::string_view kNothingToAdd = "nothing to add: the field is empty";
inline constexpr std::string_view kExitQuestion =
    "Book marks changed: b saves and ends, Esc ends unsaved, other keys stay";

// Esc in an issue opened from the shelf, with bookmarks changed since they were loaded or saved.
inline constexpr std::string_view kBackQuestion =
    "Book marks changed: b saves and goes back, Esc goes back unsaved, others stay";

// The shelf (qvl started on a folder of issues) and its search.
inline constexpr std::string_view kNoHits = "no hits";
inline constexpr std::string_view kEveryIssueSearched = "every issue has been searched";
// The shelf's title row ("Shelf: 5 issues"), heard as the shelf opens.
std::string shelf_title(int issues);
// What a search of the shelf found ("12 hits in 3 issues"), heard when it ends.
std::string hits_in_issues(long long hits, int issues);

// A prompt left with Esc on its empty line, or a prefix key (m, u, x) whose second key was no
// digit 1 to 4: nothing changed.
inline constexpr std::string_view kCancelled = "cancelled";
// How a prompt's typed keys are heard: a space by its name, Esc that erases the typed text,
// Backspace with nothing to erase.
inline constexpr std::string_view kSpace = "space";
inline constexpr std::string_view kLineCleared = "line cleared";
inline constexpr std::string_view kNothingToErase = "nothing to erase";

// The answers of keys that change nothing, so that no key goes unanswered.
inline constexpr std::string_view kNoNumberTyped = "no number typed";
inline constexpr std::string_view kNothingAdded = "nothing added";
inline constexpr std::string_view kItemUnchanged = "item unchanged";
inline constexpr std::string_view kNoPrequel = "no prequel";
inline constexpr std::string_view kNoSequel = "no sequel";
inline constexpr std::string_view kAtFirstEntry = "already at the first entry";
// A key other than b or Esc at the exit question.
inline constexpr std::string_view kStaying = "staying";
// An entry appended or exported in this run: heard once per entry, where the screen shows "*"
// before each of rows 1 to 4 (already_appended gives the row it is heard with).
inline constexpr std::string_view kAlreadyAppended = "already appended";

// What row 24 asks after the prefix keys m, u and x, in both modes: the second key is a digit,
// and these words cannot be taken for "set bookmark 1 to entry 4".
inline constexpr std::string_view kSetBookmarkPrompt = "set bookmark: press 1 to 4";
inline constexpr std::string_view kClearBookmarkPrompt = "clear bookmark: press 1 to 4";
inline constexpr std::string_view kBatchFilePrompt = "run batch file: press 1 to 4";

// The labels of rows 5 and 6, shown and heard under option 18 so that the numbers there are not
// taken for the book's own.
inline constexpr std::string_view kPrequelLabel = "Prequel: ";
inline constexpr std::string_view kSequelLabel = "Sequel: ";

// How the file information screen hears a bookmark of 0.
inline constexpr std::string_view kBookmarkNotSet = "not set";

std::string bookmark_set(int number, long long entry);
std::string bookmark_cleared(int number);
std::string bookmark_not_set(int number);
std::string already_at_entry(long long entry);
std::string already_at_bookmark(int number, long long entry);
std::string not_an_entry_number(std::string_view typed);
std::string no_batch_file(int number);
// An entry screen key that runs nothing, named as its key ("z", "Home", "W"): "z: no action, F1
// for help".
std::string no_action(std::string_view key_name);
// The first row spoken of an entry appended in this run: "already appended, RC 1001".
std::string already_appended(std::string_view row);
std::string term_added(std::string_view term);
std::string term_already_listed(std::string_view term);
std::string template_words(std::string_view template_line);
// The where-am-I text: entry number, heading and category, the bookmarks set, the search.
std::string where_am_i(const Session& s);
// A failed save's row 24 message as it is heard under option 18: "not saved", then the file and
// the reason ("not saved: PATH: REASON"). A save whose new file is in place but not yet safe on
// disk says so itself, and is heard as it stands.
std::string not_saved(std::string_view message);

// How a settings screen's own text is heard under option 18, where its spelling or signs would
// mislead the ear: "SPEACH", "SPEEK" and "DUPLICKIT" as "SPEECH", "SPEAK" and "DUPLICATE", and a
// section name without its brackets ("[config]" as "config"). With the option off, and for
// every other text, the text as shown. The screen always shows the text as it is.
std::string menu_words(const Session& s, std::string_view shown);

// A menu item and its value as one heard text, the item in menu_words: "BOOK NUMBER, ON",
// "TITLE, war"; an empty value leaves the item alone.
std::string item_and_value(const Session& s, std::string_view item, std::string_view value);

// Option 18.
bool on(const Session& s);
// How a prompt's typed keys are heard: spoken in the words above under option 18, only drawn
// otherwise.
LineInput::Keys typed_keys(const Session& s);

// Under option 18: `text` drawn on row 24 (and the rows above it a long text needs) and spoken
// as a result, the cursor left where it was.
void confirm(Session& s, std::string_view text);
// A beep, then under option 18 its reason as confirm says it.
void refuse(Session& s, std::string_view reason);
// Under option 18: `text` spoken, nothing drawn.
void say(Session& s, std::string_view text);
// A prompt or key line at the cursor: spoken under option 18, else only drawn.
void show(Session& s, std::string_view text);
// As announce (row 24), spoken as a screen text (it is a prompt), also with option 7 off when
// option 18 is on.
void announce_prompt(Session& s, std::string text);
// Under option 18: the prompt on row 24 drawn and heard again, for a key that chose nothing.
void repeat_prompt(Session& s, std::string text);

}  // namespace qvl::heard
