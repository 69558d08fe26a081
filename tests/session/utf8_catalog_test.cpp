// A catalogue written in UTF-8 is shown and spoken as UTF-8; its rules stay byte-based.
#include <gtest/gtest.h>

#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"

using qvl::testing::run_session;
using qvl::testing::write_file;

namespace {

std::string catalogue(const std::string& title_line, const std::string& author) {
  return "Talking Book Topics, 2026\r\n\r\nVolume 1\r\nIssue two\r\nIssue three\r\n\r\n" + title_line +
         "\r\nby " + author + "\r\nread by Zoë Åkesson\r\nline after\r\nÉté à Paris, a story.\r\n\r\n";
}

class Utf8Catalogue : public qvl::testing::SessionFixture {
 protected:
  qvl::testing::SessionResult run(const std::string& content, std::string keys = "") {
    write_config("[config] 11111000010000000\r\n");
    write_catalogue(content);
    return SessionFixture::run(std::move(keys));
  }
};

TEST_F(Utf8Catalogue, IsShownAndSpokenAsUtf8) {
  const auto r = run(catalogue("Les Misérables RC 500", "Hugo, Victor"));
  EXPECT_EQ(r.row(2), "Les Misérables");
  EXPECT_EQ(r.row(4), "Zoë Åkesson");
  EXPECT_EQ(r.row(9), "Été à Paris, a story.");
  const auto spoken = r.spoken();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Les Misérables"), spoken.end());
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Zoë Åkesson"), spoken.end());
  // One cell per character: the title ends in column 14.
  EXPECT_EQ(r.cell(2, 14).ch, 's');
}

TEST_F(Utf8Catalogue, TheCutAt79NeverSplitsACharacter) {
  // 78 ASCII letters, then "é" (2 bytes): byte 79 is the first half of the é.
  const std::string title = std::string(78, 'a') + "é";
  const auto r = run(catalogue(title + " RC 501", "Someone"));
  EXPECT_EQ(r.row(2), std::string(78, 'a'));
}

TEST_F(Utf8Catalogue, TheScreenWrapNeverSplitsACharacter) {
  // A raw line of 79 ASCII letters and "ü": the ü takes column 80 whole.
  const std::string line = std::string(79, 'b') + "ü und mehr";
  write_file(dir_.file("qvl.cfg"), "[config] 00000000000000000\r\n");
  write_file(dir_.file("cat.txt"),
             "Talking Book Topics, 2026\r\n\r\n1\r\n2\r\n3\r\n\r\nA RC 1\r\n" + line + "\r\nmore\r\n\r\n");
  const auto r = run_session({.dir = dir_.path(), .args = {"cat.txt", "out.txt"}});
  EXPECT_EQ(r.row(2), std::string(79, 'b') + "ü");
  EXPECT_EQ(r.row(3), " und mehr");
}

TEST_F(Utf8Catalogue, ACodePage437CatalogueStaysCodePage437) {
  // 0x82 is é in code page 437 and no valid UTF-8.
  const auto r = run(catalogue("Caf\x82 RC 502", "Someone"));
  EXPECT_EQ(r.row(2), "Café");
}

}  // namespace
