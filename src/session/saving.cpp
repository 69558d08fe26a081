#include "session/saving.h"

#include <optional>
#include <string>
#include <system_error>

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

std::string bookmark_path(const Session& session) {
  return session.files.config_dir + session.files.bookmark;
}

}  // namespace

bool save_config_section(Session& session, int section) {
  if (section > kLastSavedSection) {
    for (int i = 0; i < 3; ++i) session.console.beep();
    return false;
  }
  announce(session, "saving Configuration...");
  // Row 24 is cleared again once the file is written, so the message must reach the terminal
  // now, also when it is not spoken.
  session.console.present();

  const FileNames& files = session.files;
  const std::string path = files.config_dir + files.config_file_name;
  std::error_code error;
  const std::optional<std::string> old_content = read_whole_file(session.fs, path, error);
  if (!old_content) return report(session, "could not save " + path + ": " + error.message());

  const std::string content = rewrite_config_section(*old_content, session.config, section);
  const auto failure = replace_file(session.fs, files.config_dir, files.config_file_name, content);
  if (!report(session, failure)) return false;
  draw_info_line(session);  // the message was used up, so row 24 is cleared
  return true;
}

bool save_bookmarks(Session& session) {
  announce(session, "Saving book Marks:");

  const std::string path = bookmark_path(session);
  std::string old_content;
  if (session.fs.type_of(path) != EntryType::Missing) {
    // Another catalogue's bookmarks live in the old file too: when it cannot be read, nothing is
    // written rather than a file that has lost them.
    std::error_code error;
    std::optional<std::string> read = read_whole_file(session.fs, path, error);
    if (!read) return report(session, "could not save " + path + ": " + error.message());
    old_content = std::move(*read);
  }
  const std::string content =
      rewrite_bookmarks(old_content, session.files.base_name, session.bookmarks);
  const FileNames& files = session.files;
  return report(session, replace_file(session.fs, files.config_dir, files.bookmark, content));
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
