// The one way qvl rewrites a file: the new content goes to a temporary file beside it (opened
// without following a symbolic link), is flushed and synced, takes the old file's permission
// bits, and is renamed over the old file. On any failure the old file stays untouched and the
// temporary file is removed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "seams/filesystem.h"

namespace qvl {

inline constexpr std::string_view kTempFileName = "qvl-tmp.$$$";

// Replaces `directory` + `name` with `content` through `directory` + kTempFileName.
// Returns nothing on success, or a message for the user naming the file and the reason.
std::optional<std::string> replace_file(FileSystem& fs, const std::string& directory,
                                        const std::string& name, std::string_view content);

}  // namespace qvl
