// The configuration directory of a user who has no qvl.cfg in the working directory or along
// PATH: ${XDG_CONFIG_HOME:-$HOME/.config}/qvl/. On the first run of an installed qvl it is made
// from the defaults installed beside the program (../share/qvl/ from its file), so nothing has
// to be copied by hand.
#pragma once

#include <optional>
#include <string>

#include "seams/environment.h"
#include "seams/filesystem.h"
#include "shell/config_search.h"

namespace qvl {

// The user's qvl configuration directory, ending in "/"; nothing when neither an absolute
// XDG_CONFIG_HOME nor an existing HOME directory is set.
std::optional<std::string> user_config_directory(const FileSystem& fs, const Environment& env);

// The directory of the installed qvl.cfg and qvl.hlp, ending in "/", when both are there.
std::optional<std::string> installed_defaults_directory(const FileSystem& fs, const Environment& env);

struct UserConfig {
  std::optional<ConfigLocation> location;
  bool made = false;     // the directory's files were just copied from the installed defaults
  std::string problem;   // why they could not be, for the user
};

// The configuration in the user's directory; when it holds none and the installed defaults
// exist, copies the missing default files there first (each written whole and synced).
UserConfig find_or_make_user_config(FileSystem& fs, const Environment& env);

}  // namespace qvl
