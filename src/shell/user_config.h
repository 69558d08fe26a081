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

// Where an installed qvl keeps its defaults, ending in "/": share/qvl/ under the prefix the
// program runs from (../share/qvl/ from its file); nothing when the program's place is unknown.
std::optional<std::string> installed_defaults_place(const Environment& env);

// The directory of the installed qvl.cfg and qvl.hlp, ending in "/", when both are there.
std::optional<std::string> installed_defaults_directory(const FileSystem& fs, const Environment& env);

// The user's own configuration, when neither the working directory nor PATH has one.
struct UserConfig {
  std::optional<ConfigLocation> location;  // where the configuration is, or is to be made
  // The directory holds no qvl.cfg yet: it is to be made from these installed defaults (by
  // make_user_config), and till then the configuration is read from there.
  std::optional<std::string> defaults;
  std::string problem;  // why the directory cannot be used (a dangling link), for the user
};

// The configuration in the user's directory, or the directory to make from the installed
// defaults when it holds none. Nothing is created here.
UserConfig find_user_config(const FileSystem& fs, const Environment& env);

// Makes the user's directory (and the missing ones above it) and copies into it whichever of
// the default files it lacks, each written whole and synced; a file of the user's stays. On
// failure, says why for the user.
std::optional<std::string> make_user_config(FileSystem& fs, const UserConfig& user);

}  // namespace qvl
