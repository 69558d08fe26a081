// The scenario folder format: what is refused as malformed, and that an expectation the session
// does not meet is reported with the expected and the actual values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/scenario.h"
#include "harness/temp_dir.h"

namespace qvl::testing {
namespace {

namespace fs = std::filesystem;

// Checks the scenario reader and its comparison in three steps: expectation text goes to
// parse_expectation, folders written to a TempDir go to load_scenario, and session results built
// by hand are compared with parsed text by scenario_mismatches. parse_error turns a thrown
// ScenarioError into its message, so that a refusal can be checked as a string; text that parses
// gives "(accepted)", which holds none of the messages looked for and so fails its case. The
// "expect" handed to the parser is the name its messages begin with.
std::string parse_error(const std::string& expect_text) {
  try {
    parse_expectation(expect_text, "expect");
  } catch (const ScenarioError& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(ScenarioFormat, MalformedExpectationsAreRefusedWithTheirLine) {
  struct Case {
    std::string text;
    // Only a part of the message, so a case can leave out the line number or the end of the text.
    std::string error;
  };
  const std::vector<Case> cases = {
      {"rows 1: RC 1001", "expect:1: unknown directive: rows 1: RC 1001"},
      {"row 1: a\nspoken: RC 1001", "expect:2: unknown directive"},
      {"cursor 1", "unknown directive"},
      {"", "expect: expects nothing"},
      {"# only a comment\n\n", "expects nothing"},
      {"heard:\nrow 1: a", "expect:1: the block is empty"},
      {"file out.txt:\n\nrow 1: a", "expect:1: the block is empty"},
      {"heard last:", "the block is empty"},
      {"row 26: a", "a row must be a number from 1 to 25"},
      {"row x: a", "a row must be a number"},
      {"row 1:a", "write a space after the colon"},
      {"row 1: a ", "ends in a space"},
      {"row 3: a\nrow 3: b", "expect:2: row 3 is expected twice"},
      {"cursor 1 81", "a column must be a number from 1 to 80"},
      {"colour 25 69: 9", "write the colours as \"FG on BG\""},
      {"colour 25 72-69: 9 on 0", "the range 72-69 runs backwards"},
      {"colour 26 1: 9 on 0", "a row must be a number from 1 to 25"},
      {"colour 25 69: 16 on 0", "a colour must be a number from 0 to 15"},
      {"row 1: a\n  RC 1001", "expect:2: an indented line outside"},
      {"keys left 2", "keys left goes with exit"},
      {"exit 0\nexit 1", "exit is expected twice"},
      {"heard nothing\nheard:\n  a", "this heard block is given twice"},
      {"file out.txt:\n  a\\q", "expect:2: unknown escape \\q"},
      {"file out.txt:\n  a\\x4", "unknown escape \\x"},
      {"file out.txt:\n  a\\", "a backslash ends the line"},
      {"no file a\nno file a", "file a is expected twice"},
      {"row 1: a\r\n", "expect:1: carriage return"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(parse_error(c.text).find(c.error), std::string::npos)
        << "expect file:\n"
        << c.text << "\ngave: " << parse_error(c.text);
  }
}

TEST(ScenarioFormat, DirectivesAreReadAsWritten) {
  const ScenarioExpectation e = parse_expectation(
      "# comment\nrow 6:\nrow 1:   SEARCH: x\ncolour 20-25 69-80: 9 on 0\ncursor 15 15\nexit 0\nkeys left 2\n"
      "heard:\n  TITLE\n  <beep>\n    two spaces\n\nheard last:\n  TITLE\nnot heard: TITLE: war\n"
      "file qvl.mrk:\n  five.txt  3 0\\r\\n\n  \\xE9\\\\\\t\nno file exp.txt\n",
      "expect");
  // An ASSERT, because the lines below index into the list; a wrong size has to end the test
  // before they run.
  ASSERT_EQ(e.rows.size(), 2u);
  // "row 6:" with nothing after the colon expects a blank row. It comes before row 1 here because
  // rows keep the order they were written in.
  EXPECT_EQ(e.rows[0].text, "");
  // One space after the colon is the separator and the rest is text: three spaces in the file
  // leave two. The later colon in "SEARCH: x" splits nothing.
  EXPECT_EQ(e.rows[1].text, "  SEARCH: x");
  ASSERT_EQ(e.colours.size(), 1u);
  EXPECT_EQ(e.colours[0].first_row, 20);
  EXPECT_EQ(e.colours[0].last_row, 25);
  EXPECT_EQ(e.colours[0].first_col, 69);
  EXPECT_EQ(e.colours[0].last_col, 80);
  EXPECT_EQ(e.colours[0].fg, 9);
  ASSERT_TRUE(e.cursor);
  EXPECT_EQ(e.cursor->col, 15);
  EXPECT_EQ(e.exit_status, 0);
  EXPECT_EQ(e.keys_left, 2u);
  ASSERT_TRUE(e.heard_all);
  // A block line loses two spaces of indent, so "    two spaces" keeps two of its four. <beep>
  // becomes an item with its flag set and no text, and the blank line before "heard last:" adds no
  // item.
  EXPECT_EQ(e.heard_all->items, (std::vector<Heard>{{false, "TITLE"}, {true, {}}, {false, "  two spaces"}}));
  ASSERT_TRUE(e.heard_last);
  EXPECT_EQ(e.heard_last->items.size(), 1u);
  ASSERT_EQ(e.not_heard.size(), 1u);
  EXPECT_EQ(e.not_heard[0].second, "TITLE: war");
  ASSERT_EQ(e.files.size(), 2u);
  // The doubled backslashes put escapes, not bytes, into the parsed text. Block lines are joined
  // with nothing between them: the CR and LF come from the escapes on the first line, and the
  // second adds only byte E9, one backslash and a tab.
  EXPECT_EQ(e.files[0].bytes, std::string("five.txt  3 0\r\n\xE9\\\t"));
  // "no file" goes into the same list as "file", told apart by having no bytes set.
  EXPECT_FALSE(e.files[1].bytes);
}

TEST(ScenarioFormat, AFolderWithoutKeysOrExpectOrWithAnUnknownKeyIsRefused) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    std::string error;
  };
  // A keys file may be empty but not absent: the cases with empty keys are refused for something
  // else.
  const std::vector<Case> cases = {
      {{{"expect", "row 1: a\n"}}, "keys: missing"},
      {{{"keys", ""}}, "expect: missing"},
      {{{"keys", "<Enter>\n<Foo>\n"}, {"expect", "row 1: a\n"}}, "keys:2: unknown key <Foo>"},
      {{{"keys", "j4 \n"}, {"expect", "row 1: a\n"}}, "keys:1: a line ends in a space"},
      {{{"keys", ""}, {"expect", "row 1: a\n"}, {"args", "five.txt\n\n"}}, "args:2: an empty argument"},
      {{{"keys", ""}, {"expect", "row 1: a\n"}, {"env", "QVL_SPEECH\n"}}, "env:1: write NAME=value"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, as a file left by an earlier one would hide that it is missing
    // here.
    TempDir dir;
    for (const auto& [name, text] : c.files) write_file(dir.file(name), text);
    std::string error = "(accepted)";
    try {
      load_scenario(dir.path());
    } catch (const ScenarioError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << c.error << "\ngave: " << error;
  }
}

TEST(ScenarioFormat, KeyFilesJoinTheirLinesAndSkipComments) {
  TempDir dir;
  // Lines are joined without a separator, so the space that opens the third line is itself a key
  // of the script. Key names stay in their angle brackets at this stage.
  write_file(dir.file("keys"), "# to entry 4\nj4<Enter>\n j<Space>2\n");
  write_file(dir.file("expect"), "row 1: a\n");
  write_file(dir.file("args"), "five.txt\nout.txt\n");
  write_file(dir.file("env"), "QVL_SPEECH=a=b\n");
  const Scenario s = load_scenario(dir.path());
  EXPECT_EQ(s.keys, "j4<Enter> j<Space>2");
  EXPECT_EQ(s.args, (std::vector<std::string>{"five.txt", "out.txt"}));
  // The value starts after the first "=", so it may hold more of them.
  EXPECT_EQ(s.env.at("QVL_SPEECH"), "a=b");
}

// A session that waits on a screen showing "RC 1001" on row 1 in white on blue, the cursor at
// row 2 column 3, after hearing "RC 1001" and a beep.
SessionResult waiting_session() {
  SessionResult r;
  r.screen.set_colors(15, 1);
  r.screen.write("RC 1001");
  r.screen.set_colors(7, 0);
  r.screen.move(2, 3);
  r.heard = {{false, "RC 1001"}, {true, {}}};
  // ended is left at its default, which the comparison takes as a session still waiting for a key.
  return r;
}

// Puts each mismatch on a line of its own, so an empty string means that everything was met. File
// expectations are looked up in dir.
std::string mismatches(const std::string& expect_text, const SessionResult& r, const fs::path& dir) {
  std::string out;
  for (const std::string& m : scenario_mismatches(parse_expectation(expect_text, "expect"), r, dir)) {
    out += m + "\n";
  }
  return out;
}

TEST(ScenarioFormat, MetExpectationsReportNothing) {
  TempDir dir;
  write_file(dir.file("out.txt"), "RC 1001\r\n");
  // The second colour range takes in cells that were never written, which count as 7 on 0. "heard
  // last" needs to match only the end of what was heard, here the beep alone.
  const std::string expect =
      "row 1: RC 1001\nrow 2:\ncolour 1 1-7: 15 on 1\ncolour 1-25 8-80: 7 on 0\ncursor 2 3\n"
      "heard:\n  RC 1001\n  <beep>\nheard last:\n  <beep>\nnot heard: RC 1002\n"
      "file out.txt:\n  RC 1001\\r\\n\nno file exp.txt\n";
  EXPECT_EQ(mismatches(expect, waiting_session(), dir.path()), "");
}

TEST(ScenarioFormat, UnmetExpectationsShowTheExpectedAndTheActualValues) {
  TempDir dir;
  write_file(dir.file("out.txt"), "RC 1001\r\n");
  // The same screen and speech, but with the program over and two keys unused, so a mismatch
  // against it comes from how the session ended.
  SessionResult ended = waiting_session();
  ended.ended = true;
  ended.exit_status = 0;
  ended.keys_left = 2;
  struct Case {
    std::string expect;
    SessionResult result;
    std::vector<std::string> shown;
  };
  // Worked values: row 1 is 15 on 1 in columns 1 to 7, so a range of columns 6-8 first fails at
  // column 8 there and at column 6 on row 2. Bytes count from 0, which makes the last digit of "RC
  // 1001" byte 6. Without "exit" the session must still be waiting, so a matching row is not
  // enough for the ended one; "exit" without "keys left" expects no unused keys.
  const std::vector<Case> cases = {
      {"row 1: RC 1002",
       waiting_session(),
       {"row 1 (expect:1)", "expected: \"RC 1002\"", "actual:   \"RC 1001\""}},
      {"colour 1-2 6-8: 15 on 1",
       waiting_session(),
       {"expected: 15 on 1", "row 1 column 8 is 7 on 0", "row 2 column 6 is 7 on 0"}},
      {"cursor 2 4", waiting_session(), {"expected: row 2, column 4", "actual:   row 2, column 3"}},
      {"heard:\n  RC 1001",
       waiting_session(),
       {"expected:\n    1 RC 1001\n  actual:\n    1 RC 1001\n  ! 2 <beep>"}},
      {"heard last:\n  RC 1001", waiting_session(), {"expected to end with:\n    1 RC 1001", "2 <beep>"}},
      {"not heard: RC 1001", waiting_session(), {"expected never to hear: RC 1001", "heard as item 1"}},
      {"file out.txt:\n  RC 1002\\r\\n",
       waiting_session(),
       {"first difference at byte 6", "expected:\n    RC 1002\\r\\n", "actual:\n    RC 1001\\r\\n"}},
      {"file exp.txt:\n  x", waiting_session(), {"exp.txt", "no such file"}},
      {"no file out.txt", waiting_session(), {"it was written:\n    RC 1001\\r\\n"}},
      {"row 1: RC 1001", ended, {"expected: the session waits for a key", "ended with status 0, 2 keys"}},
      {"exit 0",
       waiting_session(),
       {"expected: the program ended with status 0", "actual:   the session waits"}},
      {"exit 0", ended, {"0 keys of the script unused", "2 keys of the script unused"}},
      {"exit 1\nkeys left 2", ended, {"ended with status 1, 2 keys"}},
  };
  for (const Case& c : cases) {
    const std::string shown = mismatches(c.expect, c.result, dir.path());
    for (const std::string& text : c.shown) {
      EXPECT_NE(shown.find(text), std::string::npos) << c.expect << "\nshowed:\n"
                                                     << shown << "\nnot: " << text;
    }
  }
  // The ended session is met once both its status and its unused keys are stated.
  EXPECT_EQ(mismatches("exit 0\nkeys left 2", ended, dir.path()), "");
}

}  // namespace
}  // namespace qvl::testing
