// The template editor: the field names, the template's words in two columns, picking names,
// clearing, and the saves of the template lines.
#include "settings_session.h"
#include "store/template_fields.h"

namespace qvl::settings_test {
namespace {

// Menu positions as open_section() counts them: section 5 is four <Down> presses below the first
// item, and section 6 is one further down.
constexpr int kAppend = 5, kExport = 6;

// Fills text with spaces so that whatever is appended next starts at the given 1-based column:
// padded("BLANK", 30) is 29 characters long. A text of column - 1 characters or more is cut to
// that length, so neighbouring columns never shift.
std::string padded(std::string text, std::size_t column) {
  text.resize(column - 1, ' ');
  return text;
}

// The tests use n from 1 to 16, matching the screen, where field n stands on row 3 + n: 1 is
// BLANK, 2 NUMBER, 3 TITLE and 16 type.
std::string name(int n) { return std::string(kTemplateFieldNames[static_cast<std::size_t>(n)]); }

// "[append]" followed by `count` field names, cycling through the table.
std::string template_of(int count) {
  std::string line = "[append]";
  for (int i = 0; i < count; ++i) {
    line += ' ';
    // The index runs from 1 to 16 and starts over: the 17th name is BLANK again, and the 25th is
    // name(9), from 24 % 16 + 1.
    line += name(i % 16 + 1);
  }
  return line;
}

// Expected files are built from copies of parts_, so a test that changes the template must do it
// through append_template(), which keeps parts_ and the configuration in use the same.
class TemplateEditor : public SettingsSession {
 protected:
  void SetUp() override { use(parts_); }
  void append_template(std::string line) {
    parts_.append_line = std::move(line);
    use(parts_);
  }
  SessionResult open(int section, const std::string& keys = "") { return run(open_section(section) + keys); }
  ConfigParts parts_;
};

TEST_F(TemplateEditor, OpensWithTitleFieldNamesTemplateWordsAndKeyLine) {
  append_template("[append] NUMBER TITLE type");
  // Stops with the section highlighted but not opened, so that heard_since() leaves just what
  // opening it speaks.
  const auto menu = run("<F2>" + repeat("<Down>", 4));
  const auto r = open(kAppend);
  EXPECT_EQ(heard_since(menu, r), (std::vector<Heard>{said("[append]"), said("BLANK")}));
  EXPECT_EQ(r.row(1), "[append]");
  EXPECT_TRUE(colours_are(r, 1, 1, 8, 15, 1));
  EXPECT_TRUE(colours_are(r, 1, 9, 80, 7, 0));
  EXPECT_EQ(r.row(4), padded("BLANK", 30) + "NUMBER");
  EXPECT_EQ(r.row(5), padded("NUMBER", 30) + "TITLE");
  EXPECT_EQ(r.row(6), padded("TITLE", 30) + "type");
  // Rows 4 to 6 also carry template words in column 30 and are checked above; from field 4 on, the
  // name stands alone.
  for (int n = 4; n <= 16; ++n) EXPECT_EQ(r.row(3 + n), name(n)) << n;
  EXPECT_EQ(r.row(19), "type");
  EXPECT_EQ(r.row(20), "");
  EXPECT_EQ(r.row(25), "[R] Clear and Restart  {Esc} Exit");
  EXPECT_TRUE(colours_are(r, 4, 1, 5, 15, 0));
  EXPECT_TRUE(colours_are(r, 4, 6, 80, 7, 0));
  EXPECT_TRUE(cursor_at(r, 4, 1));
}

TEST_F(TemplateEditor, UpAndDownWrapAndOnlyTheArrowsMove) {
  struct Case {
    std::string keys;
    int field;
  };
  const std::vector<Case> cases{
      {"<Down>", 2}, {"<Up>", 16}, {repeat("<Down>", 16), 1}, {"<Up><Up>", 15}, {"HP<Down>", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto r = open(kExport, c.keys);
    EXPECT_EQ(r.spoken().back(), name(c.field));
    EXPECT_TRUE(colours_are(r, 3 + c.field, 1, static_cast<int>(name(c.field).size()), 15, 0));
    EXPECT_TRUE(cursor_at(r, 3 + c.field, 1));
  }
}

TEST_F(TemplateEditor, EnterAppendsTheHighlightedNameAsTheTableWritesIt) {
  append_template("[append] NUMBER");
  const auto before = open(kAppend, "<Up>");
  const auto r = open(kAppend, "<Up><Enter>");
  EXPECT_EQ(heard_since(before, r), std::vector<Heard>{said("type")});
  EXPECT_EQ(r.row(5), padded("NUMBER", 30) + "type");
  // The highlight stays put after <Enter>: two presses add type twice, then <Down><Down> wraps
  // from field 16 through 1 to 2, NUMBER.
  run(open_section(kAppend) + "<Up><Enter><Enter><Down><Down><Enter>s");
  ConfigParts expected = parts_;
  expected.append_line = "[append] NUMBER type type NUMBER";
  EXPECT_EQ(config_on_disk(), expected.text());
}

TEST_F(TemplateEditor, TwentyFiveNamesFillColumn30AndThenColumn50) {
  append_template(template_of(25));
  const auto r = open(kAppend);
  for (int k = 1; k <= 20; ++k) {
    const std::string left = k <= 16 ? name(k) : "";
    std::string expected = padded(left, 30) + name((k - 1) % 16 + 1);
    // Word 20 + k shares the row of word k, in column 50. For k = 5 that is the 25th word: 24 % 16
    // + 1 gives name(9).
    if (k <= 5) expected = padded(expected, 50) + name((k + 19) % 16 + 1);
    EXPECT_EQ(r.row(3 + k), expected) << "row " << 3 + k;
  }
}

TEST_F(TemplateEditor, AFullTemplateRefusesAnotherNameAndRClearsIt) {
  // Forty names and the tag make 41 words, the count at which another name is refused.
  append_template(template_of(40));
  const auto before = open(kAppend, "<Down>");
  const auto full = open(kAppend, "<Down><Enter>");
  EXPECT_EQ(heard_since(before, full), (std::vector<Heard>{beep(), said("NUMBER")}));
  EXPECT_EQ(full.dump(), before.dump());
  // Row 23 is the last row of both columns: the 20th name (19 % 16 + 1 = 4) and the 40th (39 % 16
  // + 1 = 8).
  EXPECT_EQ(full.row(23), padded(padded("", 30) + name(4), 50) + name(8));

  const auto cleared = open(kAppend, "<Down><Enter>r");
  for (int row = 4; row <= 19; ++row) EXPECT_EQ(cleared.row(row), name(row - 3)) << row;
  for (int row = 20; row <= 23; ++row) EXPECT_EQ(cleared.row(row), "") << row;
  EXPECT_EQ(cleared.spoken().back(), "NUMBER");

  run(open_section(kAppend) + "<Down><Enter>r<Enter>s");
  ConfigParts expected = parts_;
  expected.append_line = "[append] NUMBER";
  EXPECT_EQ(config_on_disk(), expected.text());
  // The save above left a single name on disk; restoring the 40 gives r something to clear.
  restore_config();
  run(open_section(kAppend) + "rs");
  expected.append_line = "[append]";
  EXPECT_EQ(config_on_disk(), expected.text()) << "the tag alone, no space after it";
}

TEST_F(TemplateEditor, OnlyExactly41WordsAreRefused) {
  // A hand-edited template of 45 words still takes names; words after the 41st are not shown.
  append_template(template_of(44));
  const auto r = open(kAppend, "<Enter>");
  EXPECT_EQ(r.beeps(), 0);
  EXPECT_EQ(r.row(23), padded(padded("", 30) + name(4), 50) + name(8));
  run(open_section(kAppend) + "<Enter>s");
  ConfigParts expected = parts_;
  // The highlight starts on field 1, so <Enter> adds BLANK as word 46, counting the tag.
  expected.append_line = template_of(44) + " BLANK";
  EXPECT_EQ(config_on_disk(), expected.text());
}

TEST_F(TemplateEditor, EachTemplateSavesItsOwnLine) {
  struct Case {
    int section;
    char auto_save;
    std::string exit;
    bool saved;
  };
  const std::vector<Case> cases{{kAppend, '0', "s", true},      {kAppend, '0', "<Esc>", false},
                                {kAppend, '1', "<Esc>", true},  {kExport, '0', "s", true},
                                {kExport, '0', "<Esc>", false}, {kExport, '1', "<Esc>", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + " " + c.auto_save + " " + c.exit);
    // Fresh parts for each case, so that no save or option carries over from the one before.
    ConfigParts parts;
    parts.option(16, c.auto_save);
    use(parts);
    run(open_section(c.section) + "<Down><Enter>" + c.exit);
    ConfigParts expected = parts;
    // The conditional yields the chosen member itself, so += changes that line of expected. The
    // other template line keeps its default, and comparing the whole file shows that it was not
    // written to.
    if (c.saved) (c.section == kAppend ? expected.append_line : expected.export_line) += " NUMBER";
    EXPECT_EQ(config_on_disk(), expected.text());
  }
}

TEST_F(TemplateEditor, TheFieldCursorIsSharedAndKeptBetweenVisits) {
  // Two <Down> presses reach field 3 in the append template. After <Esc> the menu is still on that
  // section, so one <Down> moves to export, which opens on field 3, row 6.
  const auto r = run(open_section(kAppend) + "<Down><Down><Esc><Down><Enter>");
  EXPECT_EQ(r.row(1), "[export]");
  EXPECT_EQ(r.spoken().back(), "TITLE");
  EXPECT_TRUE(cursor_at(r, 6, 1));
}

TEST_F(TemplateEditor, AnEditedTemplateActsWithoutBeingSaved) {
  // Esc with option 16 off keeps the change for the rest of the run: a later save writes it.
  run(open_section(kExport) + "<Up><Enter><Esc><Enter>s");
  ConfigParts expected = parts_;
  expected.export_line = "[export] NUMBER type";
  EXPECT_EQ(config_on_disk(), expected.text());
}

}  // namespace
}  // namespace qvl::settings_test
