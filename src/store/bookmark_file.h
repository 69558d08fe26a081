// qvl.mrk: one line per catalogue, its base name followed by the four bookmarks.
#pragma once

#include <string>
#include <string_view>

#include "store/bookmarks.h"

namespace qvl {

// Whether a bookmark file line belongs to the catalogue `base_name`: the name followed by a
// space, or the name alone. Letter case matters.
bool is_bookmark_line_of(std::string_view line, std::string_view base_name);

// The bookmarks of the first line that belongs to `base_name`: words 1 to 4 of the rest of the
// line, each its leading decimal number (0 when missing or not a number). All 0 when there is no
// such line.
Bookmarks parse_bookmarks(std::string_view content, std::string_view base_name);

// The line written for a catalogue: name, one space, then " N" for each bookmark.
std::string bookmark_line(std::string_view base_name, const Bookmarks& bookmarks);

// New file content: the other catalogues' non-empty lines in order, then this catalogue's line,
// every line ending in CR LF.
std::string rewrite_bookmarks(std::string_view old_content, std::string_view base_name,
                              const Bookmarks& bookmarks);

}  // namespace qvl
