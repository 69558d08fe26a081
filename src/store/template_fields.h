// The field names a template may hold, in the order the template editor lists them. Word 1 of a
// template is its section tag; words 2 onward are names from this table.
#pragma once

#include <array>
#include <string_view>

namespace qvl {

inline constexpr int kTemplateFieldCount = 16;

// Slot 0 is unused, so a field's number is its index.
inline constexpr std::array<std::string_view, kTemplateFieldCount + 1> kTemplateFieldNames{
    "",     "BLANK",   "NUMBER", "TITLE",  "AUTHOR", "NARRATOR", "BSTAT", "ESTAT", "CASSETTE",
    "STAT", "PREQUEL", "SEQUEL", "SOURCE", "MARK",   "DATE",     "TIME",  "type",
};

}  // namespace qvl
