// Which format a catalogue file is in, told from its first bytes (never from its name): a PDF
// begins "%PDF-"; a web page begins with a doctype or an <html>, <head> or <body> tag, after
// any byte order mark, blank space, comments ("<!-- saved from url=... -->") and an XML
// declaration; a file whose first bytes hold a NUL byte and another control character no text
// holds is binary data (a program, a picture, an archive, whatever its name says); everything
// else is read as text, as catalogues always were.
#pragma once

#include <cstddef>
#include <string_view>

namespace qvl {

enum class SourceFormat { Text, WebPage, Pdf, Binary };

// How much of the file's start format_of looks at.
inline constexpr std::size_t kFormatSniffBytes = 1024;

SourceFormat format_of(std::string_view head);

}  // namespace qvl
