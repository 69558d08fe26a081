/*
 * Checks how configuration text becomes a Config, and how one section of a Config is written back
 * into existing text. The load tests parse small texts and compare the result with expect_config,
 * which takes the start value for whatever a case leaves out. The save tests pass a section number
 * from 1 to 6 to rewrite_config_section and compare the whole text, so a change outside that
 * section fails too. The round-trip tests join both halves: each rewrite works on the result of
 * the one before, and the final text is parsed again.
 */
#include "store/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/temp_dir.h"
#include "platform/posix_filesystem.h"

namespace qvl {
namespace {

using Lines = std::vector<std::string>;

// Joins lines, each ended by CR LF: the form qvl writes.
std::string crlf(const Lines& lines) {
  // The last line gets its end as well, so a final "" in the list gives an empty line, which is
  // what closes a list section.
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Puts the options into one string, so that a single failed check shows them all side by side.
// Counting starts at 1 because options are indexed by their number; the comma keeps values of more
// than one digit apart.
std::string options_text(const Config& config) {
  std::string digits;
  for (int number = 1; number <= kOptionCount; ++number) {
    digits += std::to_string(config.options[number]) + ",";
  }
  return digits;
}

// The values a load is expected to give; the defaults are the start values.
struct Expected {
  std::vector<int> options{};  // options 1.. in order; missing ones are 0
  Lines subtitles{};
  Lines headings{};
  Lines auto_search{};
  std::vector<long long> hits{};  // empty: all 0
  std::string subtitle_text{};
  std::string append_template{};
  std::string export_template{};
};

// Each check is an EXPECT, so one run reports every part that differs.
void expect_config(const Config& config, const Expected& expected) {
  Config wanted;
  for (std::size_t i = 0; i < expected.options.size(); ++i) {
    // The vector counts from 0 and the options from 1: {0, 1} means option 1 off and option 2 on.
    // Options beyond the vector keep the start value of a fresh Config.
    wanted.options[i + 1] = expected.options[i];
  }
  EXPECT_EQ(options_text(config), options_text(wanted)) << "options";
  EXPECT_EQ(config.subtitles, expected.subtitles) << "subtitles";
  EXPECT_EQ(config.headings, expected.headings) << "headings";
  EXPECT_EQ(config.auto_search, expected.auto_search) << "auto-search";
  std::vector<long long> hits = expected.hits;
  // Leaving hits out still demands one count per auto-search item: for two items the check wants
  // {0, 0}, not an empty list.
  if (hits.empty()) hits.assign(expected.auto_search.size(), 0);
  EXPECT_EQ(config.auto_search_hits, hits) << "hit counts";
  EXPECT_EQ(config.subtitle_text, expected.subtitle_text) << "subtitle text";
  EXPECT_EQ(config.append_template, expected.append_template) << "append template";
  EXPECT_EQ(config.export_template, expected.export_template) << "export template";
}

// Compares two complete configurations, with nothing filled in. Unlike expect_config it needs the
// hit counts and subtitle text of both sides to be exact.
void expect_same_config(const Config& actual, const Config& wanted) {
  EXPECT_EQ(options_text(actual), options_text(wanted));
  EXPECT_EQ(actual.subtitles, wanted.subtitles);
  EXPECT_EQ(actual.headings, wanted.headings);
  EXPECT_EQ(actual.auto_search, wanted.auto_search);
  EXPECT_EQ(actual.auto_search_hits, wanted.auto_search_hits);
  EXPECT_EQ(actual.subtitle_text, wanted.subtitle_text);
  EXPECT_EQ(actual.append_template, wanted.append_template);
  EXPECT_EQ(actual.export_template, wanted.export_template);
}

// Counts from 1, so numbered("H", 3) is H1, H2, H3 and the item at index i carries the number i +
// 1.
Lines numbered(const std::string& prefix, int count) {
  Lines items;
  for (int i = 1; i <= count; ++i) items.push_back(prefix + std::to_string(i));
  return items;
}

Lines concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::string kTypicalPath = std::string(QVL_FIXTURE_DIR) + "/store/typical.cfg";

// What typical.cfg holds. It lists 17 options, so option 18 is expected at its start value. The
// subtitle text joins the items with nothing between them, and both templates keep their tag.
const Expected kTypical{
    .options = {1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0},
    .subtitles = {"MYSTERY AND DETECTIVE", "WESTERNS"},
    .headings = {"FICTION", "NONFICTION"},
    .auto_search = {"Christie, Agatha", "Grafton"},
    .hits = {4, 0},
    .subtitle_text = "MYSTERY AND DETECTIVEWESTERNS",
    .append_template = "[append] NUMBER TITLE AUTHOR NARRATOR",
    .export_template = "[export] NUMBER TITLE",
};

TEST(ConfigLoad, ReadsTheTypicalFile) {
  expect_config(parse_config(testing::read_file(kTypicalPath)), kTypical);
}

TEST(ConfigLoad, EveryLineEndReadsTheSame) {
  const std::string with_crlf = testing::read_file(kTypicalPath);
  auto replace_ends = [&](const std::string& end) {
    std::string out;
    for (std::size_t i = 0; i < with_crlf.size(); ++i) {
      // At the last character the comparison has only one character to look at and so cannot
      // match. On a match the extra ++i steps over the LF, so a CR LF pair becomes one line end
      // and not two.
      if (with_crlf.compare(i, 2, "\r\n") == 0) {
        out += end;
        ++i;
      } else {
        out += with_crlf[i];
      }
    }
    return out;
  };
  for (const char* end : {"\n", "\r"}) {
    SCOPED_TRACE(end[0] == '\n' ? "LF" : "CR");
    expect_config(parse_config(replace_ends(end)), kTypical);
  }
  // No line end after the last line.
  expect_config(parse_config(with_crlf.substr(0, with_crlf.size() - 2)), kTypical);
}

struct LoadCase {
  const char* name;
  std::string content;
  Expected expected;
};

TEST(ConfigLoad, EdgeCases) {
  // A case's name states the rule it pins down. In the quoted case, word 2 is the four characters
  // "11" with their quotes, so options 1 and 4 read as 0 and options 2 and 3 as 1. In the cases on
  // the limit of seven, the line after the seventh tag would change the result if it were read: an
  // eighth options line would set option 1 back to 0, and after six headings lists and the export
  // line the append template must stay empty.
  const std::vector<LoadCase> cases = {
      {"empty file gives the start values", "", {}},
      {"a single digit sets option 1 only", crlf({"[config] 1"}), {.options = {1}}},
      {"digits glued to the tag leave word 2 empty", crlf({"[config]11111"}), {}},
      {"digits 2 to 9 are read as numbers",
       crlf({"[config] 12345678901234567"}),
       {.options = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7}}},
      {"a character that is no digit reads as 0", crlf({"[config] 1x1-1"}), {.options = {1, 0, 1, 0, 1}}},
      {"characters past the 18th are ignored",
       crlf({"[config] 111111111111111111111"}),
       {.options = std::vector<int>(18, 1)}},
      {"a line of 17 digits leaves option 18 off",
       crlf({"[config] 11111111111111111"}),
       {.options = std::vector<int>(17, 1)}},
      {"a quoted word 2 starts with a quote", crlf({"[config] \"11\""}), {.options = {0, 1, 1}}},
      {"a second options line overwrites the first",
       crlf({"[config] 111", "[config] 01"}),
       {.options = {0, 1}}},
      {"tags compare with letter case", crlf({"[CONFIG] 1", "[Headings]", "A"}), {}},
      {"a tag must start in column 1", crlf({" [config] 1"}), {}},
      {"items are trimmed of spaces but not of tabs",
       crlf({"[headings]", "  FICTION  ", "\tPOETRY", ""}),
       {.headings = {"FICTION", "\tPOETRY"}}},
      {"a line of spaces ends the list; later items are passed over",
       crlf({"[headings]", "A", "   ", "B", "[config] 1"}),
       {.options = {1}, .headings = {"A"}}},
      {"a list runs to the end of a file without an end line",
       "[headings]\r\nA\r\nB",
       {.headings = {"A", "B"}}},
      {"a tag line before the end line is an item",
       crlf({"[headings]", "A", "[config] 1", ""}),
       {.headings = {"A", "[config] 1"}}},
      {"a tag line with text after the tag is read", crlf({"[headings] ", "A", ""}), {.headings = {"A"}}},
      {"a list tag at the very end gives an empty list", crlf({"[headings]"}), {}},
      {"the subtitle text joins the items",
       crlf({"[subtitles]", " A ", "B", ""}),
       {.subtitles = {"A", "B"}, .subtitle_text = "AB"}},
      {"a second subtitles list replaces the list, the text keeps both",
       crlf({"[subtitles]", "A", "B", "", "[subtitles]", "C", ""}),
       {.subtitles = {"C"}, .subtitle_text = "ABC"}},
      {"templates are whole lines, a second one overwrites",
       crlf({"[append] NUMBER  TITLE ", "[export] X", "[export]TITLE"}),
       {.append_template = "[append] NUMBER  TITLE ", .export_template = "[export]TITLE"}},
      {"hit counts are leading numbers of words 2 on",
       crlf({"[auto-search]", "x", "y", "z", "w", "", "[auto-stat]  5 12abc nine 8"}),
       {.auto_search = {"x", "y", "z", "w"}, .hits = {5, 12, 0, 8}}},
      {"hit counts beyond the items are ignored",
       crlf({"[auto-search]", "x", "y", "", "[auto-stat]  1 2 3 4"}),
       {.auto_search = {"x", "y"}, .hits = {1, 2}}},
      {"a hit count line before the list sets no counts",
       crlf({"[auto-stat]  5 6", "[auto-search]", "x", "y", ""}),
       {.auto_search = {"x", "y"}}},
      {"counts stay by position when a second list follows",
       crlf({"[auto-search]", "a", "b", "", "[auto-stat]  3 4", "[auto-search]", "c", ""}),
       {.auto_search = {"c"}, .hits = {3}}},
      {"reading stops after the seventh tag line",
       crlf({"[config] 0", "[config] 0", "[config] 0", "[config] 0", "[config] 0", "[config] 0", "[config] 1",
             "[config] 0", "[headings]", "A"}),
       {.options = {1}}},
      {"each list counts once towards the seven",
       crlf({"[headings]",
             "A",
             "",
             "[headings]",
             "B",
             "",
             "[headings]",
             "C",
             "",
             "[headings]",
             "D",
             "",
             "[headings]",
             "E",
             "",
             "[headings]",
             "F",
             "",
             "[export] SEVEN",
             "[append] EIGHT"}),
       {.headings = {"F"}, .export_template = "[export] SEVEN"}},
  };
  for (const LoadCase& c : cases) {
    // Puts the case's name into each failure message, as the checks themselves sit in
    // expect_config.
    SCOPED_TRACE(c.name);
    expect_config(parse_config(c.content), c.expected);
  }
}

TEST(ConfigLoad, ListsAreCutToTheirCapacity) {
  // Item 203 looks like an options line: being dropped, it is not read as one.
  Lines headings = numbered("H", 205);
  // Index 202 is item 203, beyond the 200 headings that are kept. If reading went back to looking
  // for tags once the list was full, this line would turn option 1 on.
  headings[202] = "[config] 1";
  // The empty line after each list is needed to close it; otherwise the next tag line would be
  // taken as one more item.
  const std::string content = crlf(concat({{"[headings]"},
                                           headings,
                                           {""},
                                           {"[subtitles]"},
                                           numbered("S", 201),
                                           {""},
                                           {"[auto-search]"},
                                           numbered("T", 501),
                                           {""}}));
  // The tag ends in a space and each count brings its own, which gives the two spaces before the
  // first count that the other texts here have.
  std::string stat_line = "[auto-stat] ";
  for (int i = 1; i <= 501; ++i) {
    stat_line += ' ';
    stat_line += std::to_string(i);
  }
  const Config config = parse_config(content + crlf({stat_line}));

  EXPECT_EQ(config.headings, numbered("H", 200));
  EXPECT_EQ(config.options[1], 0);
  EXPECT_EQ(config.subtitles, numbered("S", 200));
  // Built from the 200 kept items, so a dropped S201 that still reached the subtitle text would
  // show.
  std::string joined;
  for (const std::string& item : numbered("S", 200)) joined += item;
  EXPECT_EQ(config.subtitle_text, joined);
  EXPECT_EQ(config.auto_search, numbered("T", 500));
  // An ASSERT, because front() and back() must not be called on an empty vector.
  ASSERT_EQ(config.auto_search_hits.size(), 500u);
  EXPECT_EQ(config.auto_search_hits.front(), 1);
  // 501 counts were given; the last one has no item to belong to and is ignored.
  EXPECT_EQ(config.auto_search_hits.back(), 500);
}

TEST(ConfigLoad, AReadFailureNamesTheFile) {
  testing::TempDir dir;
  PosixFileSystem fs(dir.path());
  std::string error;
  const Config config = load_config(fs, dir.file("qvl.cfg"), error);
  EXPECT_EQ(error, "could not read " + dir.file("qvl.cfg") + ": No such file or directory");
  // A failed load gives the start values, not a partly filled configuration.
  expect_config(config, {});

  testing::write_file(dir.file("qvl.cfg"), crlf({"[config] 01"}));
  // The same error string still holds the message from the failed load, so the check after this
  // one shows that a successful load clears it.
  expect_config(load_config(fs, dir.file("qvl.cfg"), error), {.options = {0, 1}});
  EXPECT_EQ(error, "");
}

// A small file that shows each section's rule: notes, an end line of spaces, a list at the end.
const Lines kBase = {
    "[config] 10000000000000000",
    "; notes stay",
    "[subtitles]",
    "OLD SUB",
    "",
    "[headings]",
    "OLD HEAD 1",
    "OLD HEAD 2",
    "    ",
    "[auto-search]",
    "old term",
    "",
    "[append] NUMBER",
    "[export] TITLE",
    "[auto-stat]  7",
    "",
    "[config]-glued",
};

// Differs from kBase in every section, so each rewrite has a visible effect. Option 3 is 9 to show
// that values other than 0 and 1 are written as they are, and " H1 " keeps its spaces when
// written. There is one hit count for each auto-search item.
Config edited_config() {
  Config config;
  config.options[2] = 1;
  config.options[3] = 9;
  config.options[17] = 1;
  config.subtitles = {"NEW SUB"};
  config.headings = {" H1 ", "H2", "H3"};
  config.auto_search = {"t1", "t2"};
  config.auto_search_hits = {3, 0};
  config.append_template = "[append] NUMBER TITLE";
  config.export_template = "[export] AUTHOR";
  return config;
}

struct RewriteCase {
  int section;
  Lines expected;
};

TEST(ConfigSave, EachSectionReplacesOnlyItsLines) {
  // Section 1 writes 18 digits: 0, 1 and 9, thirteen zeros, then 1 for option 17 and 0 for option
  // 18. It also replaces "[config]-glued", since a line only has to begin with that tag. Section 3
  // keeps the end line of four spaces, as only the items between tag and end line change. Section
  // 4 rewrites the list and the hit count line together and puts an empty line after the counts,
  // so two empty lines stand there.
  const std::vector<RewriteCase> cases = {
      {1,
       {"[config] 019000000000000010", "; notes stay", "[subtitles]", "OLD SUB", "", "[headings]",
        "OLD HEAD 1", "OLD HEAD 2", "    ", "[auto-search]", "old term", "", "[append] NUMBER",
        "[export] TITLE", "[auto-stat]  7", "", "[config] 019000000000000010"}},
      {2,
       {"[config] 10000000000000000", "; notes stay", "[subtitles]", "NEW SUB", "", "[headings]",
        "OLD HEAD 1", "OLD HEAD 2", "    ", "[auto-search]", "old term", "", "[append] NUMBER",
        "[export] TITLE", "[auto-stat]  7", "", "[config]-glued"}},
      {3,
       {"[config] 10000000000000000", "; notes stay", "[subtitles]", "OLD SUB", "", "[headings]", " H1 ",
        "H2", "H3", "    ", "[auto-search]", "old term", "", "[append] NUMBER", "[export] TITLE",
        "[auto-stat]  7", "", "[config]-glued"}},
      {4,
       {"[config] 10000000000000000", "; notes stay", "[subtitles]", "OLD SUB", "", "[headings]",
        "OLD HEAD 1", "OLD HEAD 2", "    ", "[auto-search]", "t1", "t2", "", "[append] NUMBER",
        "[export] TITLE", "[auto-stat]  3 0", "", "", "[config]-glued"}},
      {5,
       {"[config] 10000000000000000", "; notes stay", "[subtitles]", "OLD SUB", "", "[headings]",
        "OLD HEAD 1", "OLD HEAD 2", "    ", "[auto-search]", "old term", "", "[append] NUMBER TITLE",
        "[export] TITLE", "[auto-stat]  7", "", "[config]-glued"}},
      {6,
       {"[config] 10000000000000000", "; notes stay", "[subtitles]", "OLD SUB", "", "[headings]",
        "OLD HEAD 1", "OLD HEAD 2", "    ", "[auto-search]", "old term", "", "[append] NUMBER",
        "[export] AUTHOR", "[auto-stat]  7", "", "[config]-glued"}},
  };
  const Config config = edited_config();
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE("section " + std::to_string(c.section));
    // Each case starts from kBase again, so no section's result depends on another's.
    EXPECT_EQ(rewrite_config_section(crlf(kBase), config, c.section), crlf(c.expected));
  }
}

// The content is both the input and the expected output. It has to use CR LF throughout, since
// rewriting changes other line ends.
struct UnchangedCase {
  const char* name;
  std::string content;
  int section;
};

TEST(ConfigSave, ASectionWithoutItsTagLineWritesTheFileBackUnchanged) {
  const Config config = edited_config();
  // Saving is stricter than loading about list tags: the line must be the tag and nothing else.
  // "[headings] " with a space after it is read as a list but is not replaced here.
  const std::vector<UnchangedCase> cases = {
      {"no options line", crlf({"; nothing", "[headings]", "A", ""}), 1},
      {"a headings tag with a space after it", crlf({"[headings] ", "A", "", "x"}), 3},
      {"a subtitles tag with text after it", crlf({"[subtitles] mine", "A", ""}), 2},
      {"no auto-search tag nor hit count line", crlf({"[headings]", "A", ""}), 4},
      {"no append line", crlf({"[export] X"}), 5},
      {"no export line", crlf({"[append] X", "", "   "}), 6},
  };
  for (const UnchangedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rewrite_config_section(c.content, config, c.section), c.content);
  }
  // An empty file stays empty for all six sections: a missing section is not added.
  for (int section = 1; section <= 6; ++section) {
    EXPECT_EQ(rewrite_config_section("", config, section), "") << "empty file, section " << section;
  }
}

TEST(ConfigSave, EveryLineWrittenEndsInCrLf) {
  // Mixes LF, a lone CR and a last line with no end. Splitting gives six lines: the tag, A, B, an
  // empty line, the note and the export line.
  const std::string lf_and_cr = "[headings]\nA\rB\n\n; note\r[export] X";
  EXPECT_EQ(rewrite_config_section(lf_and_cr, edited_config(), 3),
            crlf({"[headings]", " H1 ", "H2", "H3", "", "; note", "[export] X"}));
  // There is no options line to replace, yet the line ends still become CR LF and the last line
  // gains one. A section that is not found keeps the text of the lines, not their ends.
  EXPECT_EQ(rewrite_config_section(lf_and_cr, edited_config(), 1),
            crlf({"[headings]", "A", "B", "", "; note", "[export] X"}));
}

TEST(ConfigSave, AListThatRanToTheEndOfTheFileGetsNoEndLine) {
  // The old list had no end line, so none is made up. The loader reads such a list to the end of
  // the file, so the new items come back whole.
  EXPECT_EQ(rewrite_config_section(crlf({"x", "[headings]", "A", "B"}), edited_config(), 3),
            crlf({"x", "[headings]", " H1 ", "H2", "H3"}));
}

TEST(ConfigSave, TwoSubtitlesSectionsBothGetTheList) {
  const std::string content =
      crlf({"[subtitles]", "A", "B", "", "[headings]", "H", "", "[subtitles]", "C", ""});
  // Loading keeps the last subtitles list it meets, so replacing only the first would lose the
  // saved items at the next start.
  EXPECT_EQ(rewrite_config_section(content, edited_config(), 2),
            crlf({"[subtitles]", "NEW SUB", "", "[headings]", "H", "", "[subtitles]", "NEW SUB", ""}));
}

TEST(ConfigSave, EachAutoSearchSaveLeavesOneMoreEmptyLineThatReadingIgnores) {
  Config config = edited_config();
  std::string content = crlf({"[auto-search]", "old", "", "[auto-stat]  1", "[export] X"});
  // The first save puts one empty line between the counts and the export line; the second save, on
  // that result, leaves two.
  content = rewrite_config_section(content, config, 4);
  EXPECT_EQ(content, crlf({"[auto-search]", "t1", "t2", "", "[auto-stat]  3 0", "", "[export] X"}));
  config.auto_search_hits = {4, 1};
  content = rewrite_config_section(content, config, 4);
  EXPECT_EQ(content, crlf({"[auto-search]", "t1", "t2", "", "[auto-stat]  4 1", "", "", "[export] X"}));
  // The options set in edited_config are not expected back, because the text has no options line
  // to carry them.
  expect_config(parse_config(content),
                {.auto_search = {"t1", "t2"}, .hits = {4, 1}, .export_template = "[export] X"});
}

TEST(ConfigSave, AnEmptyAutoSearchListWritesTheTagAndOneSpace) {
  Config config;
  // With no items the tag is followed directly by the old end line. The hit count line is only the
  // tag and its one space, since a further space comes with each count.
  EXPECT_EQ(rewrite_config_section(crlf({"[auto-search]", "a", "", "[auto-stat]  9"}), config, 4),
            crlf({"[auto-search]", "", "[auto-stat] ", ""}));
}

TEST(ConfigRoundTrip, SavingEverySectionUnchangedKeepsTheFile) {
  const std::string original = testing::read_file(kTypicalPath);
  const Config config = parse_config(original);
  // The file's options line has 17 digits; section 1 writes the 18th (off) after them.
  const std::size_t options_end = original.find("\r\n");
  // Finds the end of the first line: 9 characters of tag and space plus 17 digits put it at 26.
  // Stops the test if the fixture's first line changes, as the 0 would then be inserted in the
  // wrong place.
  ASSERT_EQ(options_end, std::string("[config] ").size() + 17);
  std::string saved = original;
  saved.insert(options_end, "0");
  std::string content = original;
  // Section 4 is left for last because it adds a line. Section 1 goes first, as it brings in the
  // 18th digit that the saved text expects from then on.
  for (int section : {1, 2, 3, 5, 6}) {
    content = rewrite_config_section(content, config, section);
    EXPECT_EQ(content, saved) << "section " << section;
  }
  // Section 4 adds its empty line after the hit count line, and nothing else.
  content = rewrite_config_section(content, config, 4);
  // The extra empty line lands at the very end, because the hit count line is the last line with
  // text in the fixture.
  EXPECT_EQ(content, saved + "\r\n");
  expect_same_config(parse_config(content), config);
}

TEST(ConfigRoundTrip, EditedValuesReadBackAsSaved) {
  const std::string original = testing::read_file(kTypicalPath);
  Config config = parse_config(original);
  config.options[5] = 1;
  config.options[1] = 0;
  config.subtitles.push_back("ROMANCE");
  config.headings = {"POETRY", "  PLAYS  "};
  config.auto_search.push_back("Austen");
  // Added together with its item: counts belong to items by position, so the two lists must stay
  // equally long.
  config.auto_search_hits.push_back(2);
  config.append_template = "[append] TITLE";
  config.export_template = "[export] NUMBER AUTHOR";
  std::string content = original;
  for (int section = 1; section <= 6; ++section) {
    content = rewrite_config_section(content, config, section);
  }
  Config reloaded = parse_config(content);
  // Items are trimmed when read, so one typed with spaces round it comes back without them.
  EXPECT_EQ(reloaded.headings, (Lines{"POETRY", "PLAYS"}));
  // Once the expected difference has been checked, the value in memory is put back, so that the
  // full comparison below covers everything else.
  reloaded.headings = config.headings;
  // The subtitle text is built from the items read.
  EXPECT_EQ(reloaded.subtitle_text, "MYSTERY AND DETECTIVEWESTERNSROMANCE");
  // The configuration in memory still has the text from its first load, without ROMANCE, as adding
  // to the subtitles list does not touch it.
  reloaded.subtitle_text = config.subtitle_text;
  expect_same_config(reloaded, config);
}

}  // namespace
}  // namespace qvl
