// The catalogue line reader: line ends, trimming, Ctrl-Z, unfinished last lines, short reads,
// read errors, rewinding, and bounded memory on lines of any length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog_end.h"
#include "catalog/line_reader.h"
#include "catalog_support.h"
#include "harness/memory_file.h"

namespace qvl {
namespace {

// Cases print as their names in test output.
template <class Case>
requires requires(const Case& c) { c.name; }
// GoogleTest finds this through argument-dependent lookup, so it must stand in the same namespace
// as the case types. The constraint keeps it away from types without a name member.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

using testing::GeneratedFile;
using testing::MemoryFile;

// Reading has no other end signal than CatalogEnd, so the loop runs until the throw. The vector
// lives outside the try block and keeps what was delivered before it.
std::vector<std::string> all_lines(LineReader& reader, bool skip_blank) {
  std::vector<std::string> lines;
  try {
    for (;;) lines.push_back(reader.next(skip_blank));
  } catch (const CatalogEnd&) {
  }
  return lines;
}

// The bytes come from string literals, so a zero byte inside one would cut the case short.
struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class LineReaderCases : public ::testing::TestWithParam<LineCase> {};

// Every case is read whole and in pieces of a few bytes, so lines also cross block ends.
TEST_P(LineReaderCases, DeliversTheTrimmedTextBeforeTheFirstLineEnd) {
  const LineCase& c = GetParam();
  // A piece of 0 leaves the read size unlimited. With 1, the CR and LF of one line end arrive in
  // separate reads.
  for (const std::size_t piece :
       {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    auto file = std::make_unique<MemoryFile>(c.bytes);
    if (piece) file->max_read(piece);
    LineReader reader(std::move(file));
    EXPECT_EQ(all_lines(reader, false), c.lines) << "reads of " << piece << " bytes";
    // An unfinished line is not counted either: "abc\r\ndef" delivers one line and counts one.
    EXPECT_EQ(reader.lines_seen(), static_cast<long long>(c.lines.size()));
  }
}

// Where a letter from a to f follows the Ctrl-Z, the literal is split in two, because a hex escape
// takes in every hex digit after it: "\x1ac" would be one escape, not Ctrl-Z and 'c'.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReaderCases,
    ::testing::Values(LineCase{"SpacesAroundCrLf", "  abc  \r\n", {"abc"}},
                      LineCase{"SpacesAroundLf", "  abc  \n", {"abc"}},
                      LineCase{"LinesOfSpacesAreBlank", "    \r\n   \n", {"", ""}},
                      LineCase{"CrInsideEndsTheLine", "abc\rdef\r\n", {"abc"}},
                      LineCase{"LineStartingWithCrIsBlank", "\rabc\nx\n", {"", "x"}},
                      LineCase{"TabsStay", "\t ab\t \n", {"\t ab\t"}},
                      LineCase{"MixedLineEnds", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
                      LineCase{"UnfinishedLastLineDropped", "abc\r\ndef", {"abc"}},
                      LineCase{"CrWithoutLfNeverEnds", "abc\r", {}},
                      LineCase{"CtrlZEndsTheFile",
                               "a\nb\x1a"
                               "c\nd\n",
                               {"a"}},
                      LineCase{"CtrlZAfterLineEnd", "a\r\n\x1a\r\nb\r\n", {"a"}},
                      LineCase{"CtrlZFirst",
                               "\x1a"
                               "a\n",
                               {}},
                      LineCase{"EmptyFile", "", {}}, LineCase{"HighBytesKept", "\x82t\x82\n", {"\x82t\x82"}}),
    testing::CaseName());

TEST(LineReader, SkipBlankPassesOverBlankLinesButCountsThem) {
  auto reader = testing::reader_over("\n  \r\n\nabc\n\n\ndef\n");
  EXPECT_EQ(reader->next(true), "abc");
  // Three blank lines, one of them only spaces, and "abc" make 4.
  EXPECT_EQ(reader->lines_seen(), 4);
  EXPECT_EQ(reader->next(false), "");
  EXPECT_EQ(reader->next(true), "def");
  EXPECT_EQ(reader->lines_seen(), 7);
  EXPECT_THROW(reader->next(true), CatalogEnd);
}

TEST(LineReader, EndRepeatsUntilRewoundAndRewindReadsFromTheFirstByte) {
  auto file = std::make_unique<MemoryFile>("first\nsecond\nrest without end");
  // With 4 bytes a read, "first" and its LF need two reads, and the second also brings "se" of the
  // next line.
  file->max_read(4);
  LineReader reader(std::move(file));
  EXPECT_EQ(reader.next(false), "first");
  EXPECT_EQ(reader.next(false), "second");
  EXPECT_THROW(reader.next(false), CatalogEnd);
  EXPECT_THROW(reader.next(false), CatalogEnd);
  reader.rewind();
  EXPECT_EQ(reader.next(false), "first");
  // Rewinding in the middle of a line forgets the part already read.
  reader.rewind();
  EXPECT_EQ(reader.next_view(false), "first");
}

TEST(LineReader, ReadErrorCountsAsTheEnd) {
  auto file = std::make_unique<MemoryFile>("one\ntwo\nthree\n");
  file->fail_at(6);  // inside "two"
  LineReader reader(std::move(file));
  EXPECT_EQ(reader.next(false), "one");
  EXPECT_THROW(reader.next(false), CatalogEnd);
  // The part of "two" before the error is dropped, not delivered as a short line, so the count
  // stays at 1.
  EXPECT_EQ(reader.lines_seen(), 1);
}

TEST(LineReader, FileThatShrinksWhileReadEndsWhereItNowEnds) {
  auto owned = std::make_unique<MemoryFile>("one\ntwo\nthree\nfour\n");
  // Moving the unique_ptr hands over ownership but leaves the object in place, so this reference
  // can still change the file behind the reader.
  MemoryFile& file = *owned;
  // Small reads keep the reader from holding the later lines already: the first read ends with the
  // LF of "one", so the resize below still matters to the next one.
  file.max_read(4);
  LineReader reader(std::move(owned));
  EXPECT_EQ(reader.next(false), "one");
  file.bytes().resize(6);  // now "one\ntw"
  EXPECT_THROW(reader.next(false), CatalogEnd);
}

TEST(LineReader, FileThatCannotBeRewoundReadsAsEnded) {
  auto owned = std::make_unique<MemoryFile>("one\n");
  owned->fail_rewind();
  LineReader reader(std::move(owned));
  // The failed rewind does not throw here; it shows at the next read, although the file holds a
  // whole line.
  reader.rewind();
  EXPECT_THROW(reader.next(false), CatalogEnd);
}

TEST(LineReader, ReadsInLargeBlocks) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += "a line of text\n";
  auto owned = std::make_unique<MemoryFile>(bytes);
  MemoryFile& file = *owned;
  LineReader reader(std::move(owned));
  EXPECT_EQ(all_lines(reader, false).size(), 100000u);
  // The division drops a partial last block. The 2 allows for that block and for one more read
  // that meets the end.
  EXPECT_LE(file.reads(), static_cast<int>(bytes.size() / LineReader::kBlockSize) + 2);
}

// The lines of `bytes` as the reader's rule gives them, one line at a time: up to the first
// Ctrl-Z, each line ending in an LF, its text what stands before the first CR or LF, trimmed.
std::vector<std::string> plain_lines(const std::string& bytes) {
  // Without a Ctrl-Z, find gives npos and substr takes everything.
  const std::string data = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    const std::size_t lf = data.find('\n', at);
    if (lf == std::string::npos) return lines;
    // The search finds the LF at the latest, so the length is never npos. In "ab\rcd\n" it stops
    // at the CR and gives "ab", while the next line still starts after the LF.
    std::string text = data.substr(at, data.find_first_of("\r\n", at) - at);
    // For a text of spaces only, npos as the count erases it all. On the empty text the next
    // line's npos + 1 wraps to 0, which is a valid place to erase from.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back(text);
    at = lf + 1;
  }
}

// Several blocks of lines of every length (CR LF, LF alone, a bare CR inside, blank ones), read
// in whole blocks and in odd pieces, with and without a Ctrl-Z somewhere in a later block, and
// once more after a rewind, when the block still holds the bytes of the read before.
TEST(LineReader, ManyBlocksGiveTheLinesOfAPlainSplitUpToTheCtrlZ) {
  std::string bytes;
  for (int i = 0; bytes.size() < 3 * LineReader::kBlockSize; ++i) {
    bytes += std::string(static_cast<std::size_t>(i % 7), ' ');
    // As 37 and 150 share no factor, any 150 lines in a row have every length from 0 to 149.
    bytes += std::string(static_cast<std::size_t>((i * 37) % 150), static_cast<char>('a' + i % 26));
    if (i % 11 == 0) bytes += "\rdropped";
    bytes += i % 3 == 0 ? "\n" : "  \r\n";
  }
  for (const std::size_t ctrl_z_at : {std::string::npos, std::size_t{2 * LineReader::kBlockSize + 77},
                                      std::size_t{LineReader::kBlockSize}}) {
    std::string file_bytes = bytes;
    // Overwriting a byte instead of inserting one keeps all other bytes at their places. At
    // kBlockSize the mark is the first byte after a full block.
    if (ctrl_z_at != std::string::npos) file_bytes[ctrl_z_at] = '\x1a';
    const std::vector<std::string> expected = plain_lines(file_bytes);
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1000}, std::size_t{4097}}) {
      auto file = std::make_unique<MemoryFile>(file_bytes);
      if (piece) file->max_read(piece);
      LineReader reader(std::move(file));
      EXPECT_EQ(all_lines(reader, false), expected) << "Ctrl-Z at " << ctrl_z_at << ", reads of " << piece;
      reader.rewind();
      EXPECT_EQ(all_lines(reader, false), expected) << "again, Ctrl-Z at " << ctrl_z_at;
      // Rewinding does not reset the count, so two full readings give twice the lines.
      EXPECT_EQ(reader.lines_seen(), 2 * static_cast<long long>(expected.size()));
    }
  }
}

constexpr std::size_t kSeveralMegabytes = 8u << 20;

// The bound rests on the reader's constants alone, so it must hold however long a line or file is.
std::size_t memory_bound() { return LineReader::kBlockSize + 3 * LineReader::kMaxKeptLineBytes; }

TEST(LineReader, VeryLongLineKeepsItsStartAndReadsThrough) {
  LineReader reader(std::make_unique<GeneratedFile>("   start", kSeveralMegabytes, 'x', "  \nnext line\n"));
  const std::string first = reader.next(false);
  // The three leading spaces do not use up any of the kept length: the text starts at "start" and
  // is cut at the limit, long before the trailing spaces.
  ASSERT_EQ(first.size(), LineReader::kMaxKeptLineBytes);
  EXPECT_EQ(first.substr(0, 6), "startx");
  EXPECT_EQ(first.find_first_not_of('x', 5), std::string::npos);
  EXPECT_EQ(reader.next(false), "next line");
  EXPECT_EQ(reader.lines_seen(), 2);
  EXPECT_LE(reader.bytes_held(), memory_bound());
}

TEST(LineReader, VeryLongLineCutByAnEarlyCr) {
  // The CR settles the text after three characters, but the reader must still pass the megabytes
  // up to the LF, or "z" would not come next.
  LineReader reader(std::make_unique<GeneratedFile>("abc\r", kSeveralMegabytes, 'y', "\nz\n"));
  EXPECT_EQ(reader.next(false), "abc");
  EXPECT_EQ(reader.next(false), "z");
  EXPECT_LE(reader.bytes_held(), memory_bound());
}

TEST(LineReader, VeryLongLeadingSpacesAreNotKept) {
  // The word comes after three blocks' worth of spaces, so trimming must carry on from one block
  // to the next.
  LineReader reader(std::make_unique<GeneratedFile>("", 3 * LineReader::kBlockSize, ' ', "word  \n"));
  EXPECT_EQ(reader.next(false), "word");
}

TEST(LineReader, FileWithoutAnyLineEndDeliversNothingInBoundedMemory) {
  LineReader reader(std::make_unique<GeneratedFile>("", 2 * kSeveralMegabytes, 'q', ""));
  EXPECT_THROW(reader.next(true), CatalogEnd);
  EXPECT_EQ(reader.lines_seen(), 0);
  EXPECT_LE(reader.bytes_held(), memory_bound());
}

}  // namespace
}  // namespace qvl
