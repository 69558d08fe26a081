// qvl.mrk on any content and any catalogue name: the bookmarks read from the file, and new ones,
// survive a rewrite and a reload; a second rewrite changes nothing; every other catalogue's line
// stays, in its order.
//
// Input: the catalogue's base name up to the first LF (CR bytes dropped: a line cannot hold
// them), four control bytes for new bookmark values, then the file's content.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "store/bookmark_file.h"
#include "store/text_lines.h"

namespace {

using qvl::Bookmarks;
using qvl::fuzz::require;

// A line is a catalogue's when it begins with the name followed by a space, or is the name.
bool belongs_to(std::string_view line, std::string_view name) {
  return line.starts_with(name) && (line.size() == name.size() || line[name.size()] == ' ');
}

// Entry ordinals of any size a catalogue can reach, from one control byte.
long long bookmark_value(std::uint8_t control) {
  static constexpr std::array<long long, 8> kScale{0, 1, 7, 35, 1000, 65536, 4000000000LL, 100000000000000LL};
  return kScale[control & 7] + (control >> 3);
}

void check_round_trip(std::string_view content, std::string_view name, const Bookmarks& marks,
                      std::string_view what) {
  const std::string saved = qvl::rewrite_bookmarks(content, name, marks);
  const Bookmarks reloaded = qvl::parse_bookmarks(saved, name);
  require(reloaded.value == marks.value, "saved bookmarks load back", std::string(what) + ": " + saved);
  require(qvl::rewrite_bookmarks(saved, name, marks) == saved, "a second save gives the same file", saved);

  std::vector<std::string_view> expected;
  for (const std::string_view line : qvl::split_text_lines(content)) {
    if (!line.empty() && !belongs_to(line, name)) expected.push_back(line);
  }
  const std::vector<std::string_view> lines = qvl::split_text_lines(saved);
  require(!lines.empty() && belongs_to(lines.back(), name), "this catalogue's line comes last", saved);
  require(std::vector<std::string_view>(lines.begin(), lines.end() - 1) == expected,
          "the other catalogues' lines stay, in order, empty lines dropped", saved);
  require(saved.ends_with("\r\n"), "the file ends with a line end", saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  std::string name(input.until('\n').substr(0, 300));
  std::erase(name, '\r');
  if (name.empty()) name = "TBT.TXT";
  Bookmarks fresh;
  for (std::size_t k = 1; k <= 4; ++k) fresh.value[k] = bookmark_value(input.byte());
  const std::string_view content = input.rest();

  const Bookmarks loaded = qvl::parse_bookmarks(content, name);
  check_round_trip(content, name, loaded, "the loaded bookmarks");
  check_round_trip(content, name, fresh, "new bookmarks");
  return 0;
}
