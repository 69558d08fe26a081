// Finding qvl.cfg: the working directory first, then each PATH directory in order.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "seams/filesystem.h"

namespace qvl {

struct ConfigLocation {
  std::string directory;  // ends in exactly one "/"
  std::string file_name;  // as the directory listing spells it
};

// An element is used with its trailing slashes replaced by one; an empty element ends the
// search; a directory counts when it can be listed; an exact "qvl.cfg" is taken before a
// case-insensitive match, and only a regular file counts.
// The name of the configuration file in `directory` (ending in "/"), by the same rules.
std::optional<std::string> config_in(const FileSystem& fs, const std::string& directory);

// The first directory of the working directory and PATH that holds a configuration file, passing
// over those for which `passed_over` (when given) says true.
std::optional<ConfigLocation> find_config(const FileSystem& fs,
                                          const std::optional<std::string>& path_variable,
                                          const std::function<bool(const ConfigLocation&)>& passed_over = {});

}  // namespace qvl
