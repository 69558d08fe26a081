// Splitting the bytes of qvl's own text files (qvl.cfg, qvl.mrk) into lines.
#pragma once

#include <string_view>
#include <vector>

namespace qvl {

// The lines of `content` without their ends. CR LF, LF and a bare CR each end a line; bytes
// after the last line end form one more line when there are any.
std::vector<std::string_view> split_text_lines(std::string_view content);

inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace qvl
