// qvl.cfg: reading it into a Config, and building the file anew with one section replaced.
#pragma once

#include <string>
#include <string_view>

#include "seams/filesystem.h"
#include "store/config.h"

namespace qvl {

// Reads the configuration from the file's bytes (CR LF, LF or a bare CR end a line). Reading
// stops after the seventh recognised tag line; a missing section leaves its start values.
Config parse_config(std::string_view content);

// Reads and parses the configuration file at `path`. When it cannot be read, `error` says which
// file and why, and the start values are returned.
Config load_config(FileSystem& fs, const std::string& path, std::string& error);

// The file's new content with section `section` (1..6; 4 also writes the hit count line)
// replaced by the values in `config`; every other line copied unchanged, every line ending in
// CR LF. A section whose tag line is missing leaves the content as it was (line ends aside).
std::string rewrite_config_section(std::string_view content, const Config& config, int section);
// Whether the content holds the line a save of `section` replaces (for the lists, the tag line
// standing alone); without it the save changes nothing, which the user must be told.
bool holds_section_to_save(std::string_view content, int section);

// The lines a save writes in place of the options line and of the hit count line.
std::string options_line(const Config& config);
std::string hit_count_line(const Config& config);

}  // namespace qvl
