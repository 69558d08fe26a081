// Fitting an entry's fields for the parsed display: a final "." dropped, then the field cut to
// 79 bytes (whole characters in a UTF-8 catalogue); fields 1 to 4 only, changed in place.
#include <gtest/gtest.h>

#include <string>

#include "browse/entry_display.h"
#include "catalog/entry.h"

namespace qvl {
namespace {

TEST(FitForDisplay, DropsOneFinalPeriodThenCutsTo79Bytes) {
  const std::string long_title(100, 'a');
  const std::string e_acute = "\xC3\xA9";  // two bytes in UTF-8
  std::string accented;
  for (int i = 0; i < 60; ++i) accented += e_acute;
  struct Case {
    std::string field;
    bool utf8;
    std::string fitted;
  };
  const Case cases[] = {
      {"Smith, John.", false, "Smith, John"},
      {"Title Ending In Dots...", false, "Title Ending In Dots.."},
      {"No period", false, "No period"},
      {".", false, ""},
      {"", false, ""},
      {long_title, false, std::string(79, 'a')},
      {std::string(79, 'b') + ".", false, std::string(79, 'b')},  // the period goes before the cut
      {std::string(80, 'c') + ".", false, std::string(79, 'c')},
      // A period the cut leaves at the end stays until the next fitting.
      {std::string(78, 'd') + ".e", false, std::string(78, 'd') + "."},
      {accented, true, accented.substr(0, 78)},  // 39 whole characters, not 79 bytes
      {accented, false, accented.substr(0, 79)},
  };
  for (const Case& c : cases) {
    for (const int number : {field::kNumber, field::kTitle, field::kAuthor, field::kNarrator}) {
      Entry entry;
      entry.field(number) = c.field;
      fit_for_display(entry, c.utf8);
      EXPECT_EQ(entry.field(number), c.fitted) << "field " << number << ": " << c.field;
    }
  }
}

TEST(FitForDisplay, LeavesTheOtherFieldsAndLinesAlone) {
  Entry entry;
  entry.line_count = 1;
  entry.lines[1] = "Title. RC 1.";
  for (const int number : {field::kCassette, field::kPrequel, field::kSequel}) entry.field(number) = "RC 5.";
  fit_for_display(entry, false);
  EXPECT_EQ(entry.lines[1], "Title. RC 1.");
  for (const int number : {field::kCassette, field::kPrequel, field::kSequel})
    EXPECT_EQ(entry.field(number), "RC 5.");
  // Each fitting of the same entry drops one more final period; the cut holds once made.
  entry.field(field::kTitle) = "Dots...";
  fit_for_display(entry, false);
  fit_for_display(entry, false);
  EXPECT_EQ(entry.field(field::kTitle), "Dots.");
}

}  // namespace
}  // namespace qvl
