// Catalogue text that does not take one cell per byte: a tab, drawn as blanks to the next
// multiple of 8 columns and heard as a space (but kept in every field and output file), and, in
// a UTF-8 catalogue, wide characters (two cells) and combining marks (joined to their base).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::read_file;
using qvl::testing::SessionResult;

namespace {

const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "browse";

class CellGrid : public qvl::testing::SessionFixture {
 protected:
  void SetUp() override { copy_config(kFixtures / "qvl.cfg"); }  // options 1 to 10 on
  SessionResult run(const std::string& catalogue, std::string keys = "") {
    write_catalogue(catalogue);
    return SessionFixture::run(std::move(keys));
  }
  // One entry under a heading, with the given title line and annotation line.
  static std::string catalogue(const std::string& title_line, const std::string& annotation) {
    return "Talking Book Topics, 2026\r\n\r\nVolume 1\r\nIssue two\r\nIssue three\r\n\r\nFICTION\r\n\r\n" +
           title_line + "\r\nby Ann Author\r\nread by Nora Narrator\r\nline after\r\n" + annotation +
           "\r\n\r\n";
  }
};

bool heard(const SessionResult& r, const std::string& text) {
  const auto spoken = r.spoken();
  return std::find(spoken.begin(), spoken.end(), text) != spoken.end();
}

TEST_F(CellGrid, ATabIsDrawnAsBlanksToTheNextTabStopAndHeardAsASpace) {
  const auto r = run(catalogue("The\tFirst Book RC 1001", "\tIndented\tannotation."), "w");
  // "The" in columns 1-3, blanks to column 8, the rest from column 9.
  EXPECT_EQ(r.row(2), "The     First Book");
  EXPECT_EQ(r.cell(2, 4).ch, ' ');
  EXPECT_EQ(r.row(9), "        Indented        annotation.");
  EXPECT_TRUE(heard(r, "The First Book")) << ::testing::PrintToString(r.spoken());
  EXPECT_TRUE(heard(r, " Indented annotation.")) << ::testing::PrintToString(r.spoken());
  // The field itself keeps its tab: the appended entry has it.
  EXPECT_NE(read_file(dir_.file("out.txt")).find("The\tFirst Book"), std::string::npos)
      << read_file(dir_.file("out.txt"));
}

TEST_F(CellGrid, WideLettersTakeTwoCellsAndWrapWhereTheTerminalWrapsThem) {
  std::string wide;
  for (int i = 0; i < 47; ++i) wide += "\xEF\xBC\xA1";  // U+FF21, fullwidth A
  const auto r = run(catalogue("Short RC 1", wide));
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "\xEF\xBC\xA1";
  EXPECT_EQ(r.row(9), forty);
  EXPECT_EQ(r.row(10), wide.substr(forty.size()));
  EXPECT_TRUE(r.cell(9, 80).continuation);
  EXPECT_TRUE(heard(r, wide));
}

TEST_F(CellGrid, ACombiningMarkJoinsTheLetterBeforeIt) {
  const std::string cafe = "Cafe\xCC\x81 society";  // e and U+0301
  const auto r = run(catalogue("Short RC 1", cafe + " and more"));
  EXPECT_EQ(r.row(9), cafe + " and more");
  EXPECT_EQ(r.cell(9, 5).ch, ' ');  // one cell for e and its mark
  EXPECT_EQ(r.cell(9, 6).ch, 's');
}

}  // namespace
