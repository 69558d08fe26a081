// What option 18 ("SPEAK PROMPTS AND CONFIRMATIONS") adds to what is heard: prompts, the reason
// after a beep, what an action did, the key lines of the menus. Every such text is written here
// once, and these functions are the one place that looks at option 18 to speak them: with the
// option off nothing here is drawn or heard, so qvl sounds as it always has.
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

// A prefix key (m, u, x) whose second key was no digit 1 to 4. (How a prompt's typed keys are
// heard, "space" and "line cleared" among them, is the line input's own: ui/line_input.h.)
inline constexpr std::string_view kPrefixCancelled = "cancelled";
// Labels spoken before the prequel and sequel numbers (rows 5 and 6 show the numbers alone).
inline constexpr std::string_view kPrequelLabel = "prequel ";
inline constexpr std::string_view kSequelLabel = "sequel ";

// How the file information screen hears a bookmark of 0.
inline constexpr std::string_view kBookmarkNotSet = "not set";

std::string bookmark_set(int number, long long entry);
std::string bookmark_cleared(int number);
std::string bookmark_not_set(int number);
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

// Option 18.
bool on(const Session& s);
// How a prompt's typed keys are heard: spoken under option 18, only drawn otherwise.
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

}  // namespace qvl::heard
