#include "session/saving.h"

#include <optional>
#include <string>
#include <system_error>

#include "session/heard.h"
#include "store/atomic_file.h"
#include "store/bookmark_file.h"
#include "store/config_file.h"

namespace qvl {
namespace {

constexpr int kLastSavedSection = section::kExport;

// A failed save leaves its reason on row 24, shown at once and spoken under option 7.
bool report(Session& session, const std::optional<std::string>& failure) {
  if (!failure) return true;
  announce(session, *failure);
  return false;
}

// A save whose section has no tag line in the file (a section is never added to it).
std::string section_missing(const Session& session, int section) {
  return std::string(kCouldNotSave) + session.files.config_dir + session.files.config_file_name +
         ": it has no " + std::string(kSectionNames[section]) + " line to save under";
}

std::string bookmark_path(const Session& session) {
  return session.files.config_dir + session.files.bookmark;
}

}  // namespace

namespace {

// How a configuration save is heard: asked for with "s" ("saving Configuration..." under option 7,
// then its result under option 18), or made by option 16 on its own (under option 18 heard only
// when it fails, so that leaving a screen with Esc does not say the save again).
enum class SaveAsked { ByKey, Automatically };

bool save_section(Session& session, int section, SaveAsked asked) {
  if (section > kLastSavedSection) {
    for (int i = 0; i < 3; ++i) session.console.beep();
    return false;
  }
  const bool heard_words = heard::on(session);
  session.info.post("saving Configuration...");
  const bool said =
      session.option(option::kSpeakInfoLine) && !(heard_words && asked == SaveAsked::Automatically);
  qvl::draw_info_line(session.console, session.info, said);
  // Row 24 is cleared again once the file is written, so the message must reach the terminal
  // now, also when it is not spoken.
  session.console.present();

  // The file is read again under the save's lock: the other sections stay as they are on disk
  // now, also when another copy of qvl saved them since this one started.
  const FileNames& files = session.files;
  bool section_found = true;
  auto failure = update_file(session.fs, files.config_dir, files.config_file_name, WhenMissing::Fail,
                             [&](std::string_view old) {
                               section_found = holds_section_to_save(old, section);
                               return rewrite_config_section(old, session.config, section);
                             });
  // The file is written back as it was: the settings were not kept, and saying "saved" would
  // tell the user they were.
  if (!failure && !section_found) failure = section_missing(session, section);
  if (failure) {
    // Under option 18 the result comes first, then the file and the reason; also with option 7
    // off, since the user must know the settings were not kept.
    session.info.post(*failure);
    if (heard_words) session.info.heard = heard::not_saved(*failure);
    qvl::draw_info_line(session.console, session.info, session.option(option::kSpeakInfoLine) || heard_words);
    return false;
  }
  draw_info_line(session);  // the message was used up, so row 24 is cleared
  if (asked == SaveAsked::ByKey) heard::confirm(session, heard::kSaved);
  return true;
}

}  // namespace

bool save_config_section(Session& session, int section) {
  return save_section(session, section, SaveAsked::ByKey);
}

bool auto_save_config_section(Session& session, int section) {
  if (!session.option(option::kAutoSave)) return true;
  return save_section(session, section, SaveAsked::Automatically);
}

bool save_bookmarks(Session& session) {
  announce(session, "Saving book Marks:");

  // Other catalogues' lines live in the file too: it is read under the save's lock as it is now,
  // and only this catalogue's line changes.
  const FileNames& files = session.files;
  return report(session, update_file(session.fs, files.config_dir, files.bookmark, WhenMissing::StartEmpty,
                                     [&](std::string_view old) {
                                       return rewrite_bookmarks(old, files.base_name, session.bookmarks);
                                     }));
}

void load_bookmarks(Session& session) {
  session.bookmarks = Bookmarks{};
  const std::string path = bookmark_path(session);
  if (session.fs.type_of(path) == EntryType::Missing) return;
  std::error_code error;
  const std::optional<std::string> content = read_whole_file(session.fs, path, error);
  if (!content) {
    // Start-up goes on without them; the first redraw of row 24 says why.
    session.info.post("could not read " + path + ": " + error.message());
    return;
  }
  session.bookmarks = parse_bookmarks(*content, session.files.base_name);
}

}  // namespace qvl
