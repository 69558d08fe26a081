// A guard against pages that would hold the HTML parser for minutes. Its tree builder looks
// through the open elements at each tag, so its time grows with the square of how deep elements
// nest: 100,000 nested <div> elements (500 KB) take it over twenty seconds. Pages people write
// nest a few dozen deep. The guard estimates that work from the tags alone, before parsing, so
// that such a file is refused at once instead of hanging start-up.
#pragma once

#include <cstdint>
#include <string_view>

namespace qvl {

// More estimated work than this is refused: about a second of the parser's time, thirty times
// what a 5 MB catalogue page costs.
inline constexpr std::uint64_t kMostNestingWork = 200'000'000;

// The sum, over the page's start tags, of the depth each opens at, counted from the tags alone:
// elements that close themselves (p, li, td and the like), void elements, comments and the text
// of scripts and styles are left out; an end tag closes the element it names when that stands
// among the innermost few. It overestimates rather than under: a misnested end tag closes
// nothing.
std::uint64_t estimated_nesting_work(std::string_view html);

}  // namespace qvl
