// Moves back in a whole session, from the checkpoints and by reading from the first byte: every
// frame drawn and every text spoken must be the same, while the checkpoints read far less.
#include <gtest/gtest.h>

#include <string>

#include "harness/faulty_filesystem.h"
#include "harness/headless.h"
#include "harness/temp_dir.h"
#include "synthetic_catalog.h"

using qvl::testing::FaultyFileSystem;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::TempDir;
using qvl::testing::write_file;

namespace {

std::string list_section(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += item + "\r\n";
  return out + "\r\n";
}

// Every option that speaks on, so that the status line of a cassette catalogue's skip, which
// a move back draws, is heard too.
void write_config(const TempDir& dir, qvl::bench::Layout layout) {
  const qvl::Config lists = qvl::bench::synthetic_config(layout, 20);
  write_file(dir.file("qvl.cfg"), "[config] 11111111110000000\r\n\r\n[subtitles]\r\n" +
                                      list_section(lists.subtitles) + "[headings]\r\n" +
                                      list_section(lists.headings) +
                                      "[auto-search]\r\n\r\n[append] BLANK NUMBER TITLE\r\n"
                                      "[export] NUMBER\r\n[auto-stat] \r\n");
}

// Everything a frame shows: every cell and the cursor.
bool same_frame(const qvl::ScreenModel& a, const qvl::ScreenModel& b) {
  for (int row = 1; row <= qvl::kScreenRows; ++row) {
    for (int col = 1; col <= qvl::kScreenCols; ++col) {
      if (!(a.cell(row, col) == b.cell(row, col))) return false;
    }
  }
  return a.row() == b.row() && a.col() == b.col();
}

struct SessionRun {
  SessionResult result;
  std::uint64_t bytes_read;
  int seeks;
};

SessionRun run(const TempDir& dir, const std::string& keys, bool hide_identity) {
  FaultyFileSystem fs(dir.path());
  if (hide_identity) fs.hide_input_identity();
  SessionRun out{run_session({.dir = dir.path(),
                              .args = {"catalogue.txt", "out.txt"},
                              .keys = keys,
                              .fs = &fs,
                              .record_frames = true}),
                 0, 0};
  out.bytes_read = fs.bytes_read();
  out.seeks = fs.seeks();
  return out;
}

TEST(BackMoves, FromCheckpointsEveryFrameAndWordIsAsAFullReread) {
  // PgUp, jumps back, a jump past the end and "c" after it, moves near the start.
  const std::string keys =
      "j2000<Enter><PgUp><PgUp>j700<Enter>j2600<Enter><PgUp><PgUp><PgUp><PgUp><PgUp><PgUp>"
      "<PgUp><PgUp><PgUp><PgUp>j3<Enter><Enter><PgUp>"
      "j99999<Enter>cj1800<Enter><PgUp>j1<Enter>j1500<Enter>j1499.5<Enter>rj900<Enter><PgUp>";
  for (const qvl::bench::Layout layout :
       {qvl::bench::Layout::Cassette, qvl::bench::Layout::TopicsComma, qvl::bench::Layout::BrailleReview}) {
    SCOPED_TRACE(std::string(qvl::bench::layout_name(layout)));
    TempDir dir;
    ASSERT_TRUE(qvl::bench::write_synthetic_catalog(dir.file("catalogue.txt"), layout, 1, 20, 2));
    write_config(dir, layout);
    const SessionRun reread = run(dir, keys, true);
    const SessionRun leaping = run(dir, keys, false);
    EXPECT_EQ(leaping.result.keys_left, 0u);
    ASSERT_EQ(leaping.result.frames.size(), reread.result.frames.size());
    for (std::size_t i = 0; i < reread.result.frames.size(); ++i) {
      ASSERT_EQ(leaping.result.frames[i].row_text(1), reread.result.frames[i].row_text(1)) << "frame " << i;
      ASSERT_TRUE(same_frame(leaping.result.frames[i], reread.result.frames[i])) << "frame " << i;
    }
    EXPECT_EQ(leaping.result.heard, reread.result.heard);
    EXPECT_EQ(reread.seeks, 0);
    EXPECT_GT(leaping.seeks, 5);
    // Forward moves read as much either way; the ten PgUps near the end make the difference.
    EXPECT_LT(leaping.bytes_read * 2, reread.bytes_read);
  }
}

}  // namespace
