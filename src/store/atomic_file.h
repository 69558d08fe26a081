// The one way qvl rewrites a file. The lock file beside it is held for the whole save, so two
// copies of qvl saving in one directory take turns. The new content goes to a temporary file of
// this save's own, created new beside the file (beside the target of a symbolic link, which
// stays), is flushed and synced, takes the old file's permission bits, and is renamed over the
// old file. On any failure the old file stays untouched and the temporary file is removed.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "seams/filesystem.h"

namespace qvl {

// Temporary files are named kTempFilePrefix + process tag + "-" + a count, e.g. qvl-tmp.4711-3.
inline constexpr std::string_view kTempFilePrefix = "qvl-tmp.";
// The lock file beside qvl.cfg and qvl.mrk (beside the files symbolic links there name); it is
// created once and never removed.
inline constexpr std::string_view kLockFileName = "qvl.lock";
// How every message of a save that left the old file in place begins.
inline constexpr std::string_view kCouldNotSave = "could not save ";
// How long a save waits for another copy of qvl to finish its own.
inline constexpr std::chrono::milliseconds kLockWait{5000};

// Replaces `directory` + `name` with `content`. Returns nothing on success, or a message for the
// user naming the file and the reason.
std::optional<std::string> replace_file(FileSystem& fs, const std::string& directory, const std::string& name,
                                        std::string_view content);

enum class WhenMissing { Fail, StartEmpty };

// Reads `directory` + `name` as it is now and replaces it with `rewrite` of that content, all
// under the lock, so that what another copy saved in between is kept. A missing file fails, or
// is taken as empty. Returns nothing on success, or the message for the user.
std::optional<std::string> update_file(FileSystem& fs, const std::string& directory, const std::string& name,
                                       WhenMissing missing,
                                       const std::function<std::string(std::string_view)>& rewrite,
                                       std::chrono::milliseconds lock_wait = kLockWait);

}  // namespace qvl
