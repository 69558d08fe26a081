// The field names of the append and export templates, numbered as the writer selects values.
// Shared by the writer and the template editor.
#pragma once

#include <array>
#include <string_view>

namespace qvl {

inline constexpr int kTemplateFieldCount = 16;

namespace template_field {
inline constexpr int kBlank = 1, kNumber = 2, kTitle = 3, kAuthor = 4, kNarrator = 5, kHeading = 6,
                     kCategory = 7, kCassette = 8, kStatus = 9, kPrequel = 10, kSequel = 11, kSource = 12,
                     kMark = 13, kDate = 14, kTime = 15, kType = 16;
}

// Slot 0 is unused. "type" is stored in lower case; names match ignoring case.
inline constexpr std::array<std::string_view, kTemplateFieldCount + 1> kTemplateFieldNames{
    "",     "BLANK",   "NUMBER", "TITLE",  "AUTHOR", "NARRATOR", "BSTAT", "ESTAT", "CASSETTE",
    "STAT", "PREQUEL", "SEQUEL", "SOURCE", "MARK",   "DATE",     "TIME",  "type"};

}  // namespace qvl
