// qvl.cfg: reading it into a Config, and building the file anew with one section replaced.
#pragma once

#include <string>
#include <string_view>

#include "platform/filesystem.h"
#include "store/config.h"

namespace qvl {

// Reads the configuration from the file's bytes (CR LF, LF or a bare CR end a line).
Config parse_config(std::string_view content);

// The file's new content with section `section` (1..6; 4 also writes the hit count line)
// replaced by the values in `config`; every other line copied unchanged, every line ending in
// CR LF. A section whose tag line is missing leaves the content as it was (line ends aside).
std::string rewrite_config_section(std::string_view content, const Config& config, int section);

// Reads and parses the configuration file; on a read failure `error` says which file and why.
Config load_config(FileSystem& fs, const std::string& path, std::string& error);

}  // namespace qvl
