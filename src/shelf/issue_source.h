// How the shelf opens the files of its folder: the way start-up opens a catalogue named on the
// command line (start-up hands the shelf its own opener), so an issue on the shelf reads exactly
// as it does alone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "seams/filesystem.h"

namespace qvl {

// What the file is opened for: to list it on the shelf (its layout and issue header alone) or to
// read it whole (to show or to search it).
enum class IssueReading { Header, Whole };

struct IssueSource {
  std::unique_ptr<InputFile> file;  // at its first byte; null when the file cannot be read
  std::string problem;              // why not, as the end of "NAME can't be read: ..."
  bool missing = false;             // nothing is at the name (any more)
  bool regular = true;              // a regular file (a FIFO or a device is never opened)
  // The text of a web page or a PDF, which is UTF-8 whatever the source's own encoding was.
  bool text_form = false;
};

// Opens `path`. Called on the shelf search's worker threads as well, several at once: it must be
// safe to call so (it opens and reads files through the file seam alone, whose open_read is).
using IssueOpener = std::function<IssueSource(const std::string& path, IssueReading reading)>;

// Tells whether a text catalogue is shown, spoken and typed into as UTF-8 rather than code page
// 437: its first MiB is valid UTF-8 holding multi-byte characters (a character cut by the end of
// that MiB left out). Every rule stays byte-based either way. Hand it the file's bytes from the
// first, in pieces of any size, until it says it knows.
class Utf8Probe {
 public:
  static constexpr std::size_t kBytes = std::size_t{1} << 20;

  // Takes the next bytes of the file; false once it has seen all it needs.
  bool add(std::string_view bytes);
  // The answer, once add() said false or the file ended.
  bool utf8() const;

 private:
  std::string carried_;   // a character cut by the end of a piece
  std::size_t seen_ = 0;  // bytes taken
  bool valid_ = true;
  bool multibyte_ = false;
};

// The probe over `file` from its first byte; the file is rewound afterwards. A text form's
// answer is known without it: UTF-8.
bool reads_as_utf8(InputFile& file);

}  // namespace qvl
