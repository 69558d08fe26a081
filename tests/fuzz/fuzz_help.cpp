// The help file reader on any file, read in pieces of any size: it gives the lines that qvl's
// other line splitter finds in the bytes before the first Ctrl-Z, each cut to the length the
// reader keeps, and then nothing more.
//
// Input: one control byte (bits 0-2: the most bytes one read returns; bit 3: a run of 70000
// bytes of the second byte goes in at the middle, a line longer than the reader keeps), one
// fill byte, then the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "info/help_lines.h"
#include "store/text_lines.h"

namespace {

using qvl::fuzz::require;

constexpr std::array<std::size_t, 8> kReadSizes{1, 2, 3, 5, 64, 4096, 1 << 16, 1 << 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  const std::uint8_t control = input.byte();
  const char fill = static_cast<char>(input.byte());
  std::string bytes(input.rest());
  if (control & 8) bytes.insert(bytes.size() / 2, 70000, fill);

  const std::string_view before_ctrl_z = std::string_view(bytes).substr(0, bytes.find('\x1a'));
  const std::vector<std::string_view> expected = qvl::split_text_lines(before_ctrl_z);

  // (A long run is read in pieces of 64 bytes or more, to keep runs quick.)
  const std::size_t read_size = kReadSizes[(control & 8) ? 4 + (control & 3) : control & 7];
  qvl::fuzz::MemoryInput file(bytes, read_size);
  qvl::HelpLines reader(file);
  std::string line;
  for (const std::string_view want : expected) {
    require(reader.next(line), "a line for every line of the file", want);
    require(line == want.substr(0, qvl::HelpLines::kMaxLineBytes), "the line as the file has it", line);
  }
  require(!reader.next(line), "nothing after the last line", line);
  require(!reader.next(line), "and nothing after that either", line);
  return 0;
}
