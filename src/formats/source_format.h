// Which format a catalogue file is in, told from its first bytes (never from its name): a PDF
// begins "%PDF-"; a web page begins with a doctype or an <html>, <head> or <body> tag, after
// any byte order mark, blank space, comments ("<!-- saved from url=... -->") and an XML
// declaration; everything else is read as text, as catalogues always were (binary data, whatever
// its name says, is then refused as no catalogue).
#pragma once

#include <cstddef>
#include <string_view>

namespace qvl {

enum class SourceFormat { Text, WebPage, Pdf };

// How much of the file's start format_of looks at.
inline constexpr std::size_t kFormatSniffBytes = 1024;

SourceFormat format_of(std::string_view head);

}  // namespace qvl
