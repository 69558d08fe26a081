// A catalogue in a format other than text, read through its text form: the source file is read
// whole (up to kMostConvertedSourceBytes), converted in memory, and the text is handed to the
// line reader as a file, so that rewinding, seeking and checkpoints work as for a text
// catalogue. The file's identity is the source's as it was when converted; a rewind finds a
// source that has changed since and converts it again (a source that no longer converts leaves
// the text as it was), so the parser notices a changed file as it would a text one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "formats/conversion.h"
#include "seams/filesystem.h"

namespace qvl {

// The largest web page or PDF read: it is held whole in memory, with the text made from it.
inline constexpr std::uint64_t kMostConvertedSourceBytes = std::uint64_t{64} << 20;

using Converter = std::function<Conversion(std::string_view bytes)>;

struct ConvertedOpening {
  std::unique_ptr<InputFile> file;  // the text form; null when it cannot be read
  std::string problem;              // why, as the end of "FILE can't be read: ..."
};

// Reads `source` from its first byte and converts it. The converter is kept for later rewinds.
ConvertedOpening open_converted(std::unique_ptr<InputFile> source, Converter convert);

}  // namespace qvl
