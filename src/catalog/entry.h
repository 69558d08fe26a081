// The one current book entry. Each successful extraction overwrites it.
#pragma once

#include <array>
#include <string>

namespace qvl {

inline constexpr int kMaxEntryLines = 50;

// Field slots of an entry, by their template and display numbers.
namespace field {
inline constexpr int kNumber = 1, kTitle = 2, kAuthor = 3, kNarrator = 4, kCassette = 7, kPrequel = 9,
                     kSequel = 10;
}

struct Entry {
  std::array<std::string, kMaxEntryLines + 1> lines;  // slots 1..line_count
  int line_count = 0;
  std::string text;                    // search text (see extraction)
  std::array<std::string, 21> fields;  // slots by field number
  int annotation_start = 0;            // annotation is lines annotation_start..annotation_end
  int annotation_end = 0;              // line_count, or one less before a repeated number line
  int reference_position = 0;          // 1-based position in `text` where p and s look

  std::string& field(int number) { return fields[number]; }
  const std::string& field(int number) const { return fields[number]; }
};

}  // namespace qvl
