// The key sections of the manual page list the screens' key tables: every key by the name the
// table gives it, in the table's order, and the help text as the first line of its description.
// Rows next to each other with the same help text share one item ("Enter , Space").
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "browse/navigation.h"
#include "commands/key_map.h"
#include "search/field_search.h"
#include "settings/config_editor.h"
#include "settings/list_editor.h"
#include "settings/speech_options.h"
#include "settings/template_editor.h"
#include "shelf/results_screen.h"
#include "shelf/shelf_screen.h"

namespace {

using qvl::KeyHelp;

// One item of a tagged list: the key names of its .It line and the line after it.
struct ManualItem {
  std::vector<std::string> names;
  std::string description;
  friend bool operator==(const ManualItem&, const ManualItem&) = default;
};

std::vector<std::string> manual_lines() {
  std::ifstream in(std::string(QVL_SOURCE_DIR) + "/docs/qvl.1");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ".It Ic Enter , Ic Space" names Enter and Space; ".It Ic m 1-4" names "m 1-4"; ".It Ic \&?"
// names "?" (the zero-width "\&" keeps a punctuation key from being read as a delimiter).
std::vector<std::string> item_names(const std::string& it_line) {
  std::vector<std::string> names(1);
  std::istringstream words(it_line.substr(4));
  for (std::string word; words >> word;) {
    if (word == "Ic") continue;
    if (word.starts_with("\\&")) word.erase(0, 2);
    if (word == ",") {
      names.emplace_back();
    } else {
      names.back() += (names.back().empty() ? "" : " ") + word;
    }
  }
  return names;
}

// The items of the first tagged list after the line `heading` (".Sh ..." or ".Ss ...").
std::vector<ManualItem> manual_items(const std::string& heading) {
  const std::vector<std::string> lines = manual_lines();
  std::vector<ManualItem> items;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != heading) ++i;
  while (i < lines.size() && lines[i].rfind(".Bl", 0) != 0) ++i;
  for (; i < lines.size() && lines[i] != ".El"; ++i) {
    if (lines[i].rfind(".It ", 0) != 0) continue;
    items.push_back({item_names(lines[i]), i + 1 < lines.size() ? lines[i + 1] : ""});
  }
  return items;
}

// A help text as the page writes it: a capital first and a full stop.
std::string sentence(std::string_view help) {
  std::string text(help);
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text + ".";
}

// The items the table asks for.
std::vector<ManualItem> table_items(const std::vector<KeyHelp>& table) {
  std::vector<ManualItem> items;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0 && table[i].help == table[i - 1].help) {
      items.back().names.emplace_back(table[i].name);
      continue;
    }
    items.push_back({{std::string(table[i].name)}, sentence(table[i].help)});
  }
  return items;
}

// The page's items as they should be written, to copy into the page when they disagree.
std::string as_mdoc(const std::vector<ManualItem>& items) {
  std::string text;
  for (const ManualItem& item : items) {
    text += ".It";
    for (std::size_t n = 0; n < item.names.size(); ++n) text += (n ? " , Ic " : " Ic ") + item.names[n];
    text += "\n" + item.description + "\n";
  }
  return text;
}

// The entry screen's actions as items: every key that runs an action on one item.
std::vector<ManualItem> action_items() {
  std::vector<ManualItem> items;
  for (const qvl::ActionHelp& action : qvl::entry_screen_help()) {
    items.push_back({action.keys, sentence(action.help)});
  }
  return items;
}

TEST(ManualPage, KeySectionsListTheKeyTables) {
  struct Section {
    std::string heading;
    std::vector<ManualItem> expected;
  };
  const std::vector<Section> sections = {
      {".Sh ENTRY SCREEN KEYS", action_items()},
      {".Ss End of file", table_items(qvl::end_of_file_keys())},
      {".Ss Search menu", table_items(qvl::search_menu_keys())},
      {".Ss Shelf", table_items(qvl::shelf_keys())},
      {".Ss Shelf search results", table_items(qvl::shelf_results_keys())},
      {".Ss Configuration editor", table_items(qvl::config_editor_keys())},
      {".Ss Speech options", table_items(qvl::speech_options_keys())},
      {".Ss List editors", table_items(qvl::list_editor_keys())},
      {".Ss Template editor", table_items(qvl::template_editor_keys())},
  };
  for (const Section& section : sections) {
    ASSERT_FALSE(section.expected.empty()) << section.heading;
    EXPECT_EQ(manual_items(section.heading), section.expected) << section.heading << " should list:\n"
                                                               << as_mdoc(section.expected);
  }
}

// The bundled help's lines, CR LF ends removed.
std::vector<std::string> help_lines() {
  std::ifstream in(std::string(QVL_SOURCE_DIR) + "/examples/qvl.hlp", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A page heading of the help: letters in capitals only, bracketed section tags aside.
bool is_heading(const std::string& line) {
  bool letters = false;
  int depth = 0;
  for (const char c : line) {
    depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    if (depth > 0) continue;
    if (std::islower(static_cast<unsigned char>(c))) return false;
    letters = letters || std::isupper(static_cast<unsigned char>(c));
  }
  return letters;
}

// The keys a line of the help names before its first ": " ("1, 2, 3 or 4: ...", "m, then 1 to
// 4: ...", "/ (slash): ..."): the first word of each name, and "A to B" as the pair (A, B).
struct HelpKeys {
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> ranges;
};

// `text` cut at every ", or ", ", " and " or ".
std::vector<std::string> names_apart(std::string_view text) {
  std::vector<std::string> pieces;
  for (;;) {
    std::size_t cut = std::string_view::npos;
    std::size_t length = 0;
    for (const std::string_view separator : {", or ", ", ", " or "}) {
      const std::size_t at = text.find(separator);
      if (at < cut) {
        cut = at;
        length = separator.size();
      }
    }
    pieces.emplace_back(text.substr(0, cut));
    if (cut == std::string_view::npos) return pieces;
    text.remove_prefix(cut + length);
  }
}

HelpKeys keys_named(const std::string& line) {
  HelpKeys named;
  const std::size_t colon = line.find(": ");
  if (colon == std::string::npos) return named;
  for (const std::string& piece : names_apart(std::string_view(line).substr(0, colon))) {
    std::istringstream words(piece);
    std::string first, to, last;
    words >> first >> to >> last;
    if (first.empty()) continue;
    named.names.push_back(first);
    if (to == "to" && !last.empty()) named.ranges.emplace_back(first, last);
  }
  return named;
}

// Every key of the entry screen is named on a key line of the bundled help ("F9: go to
// bookmark 1.", "1, 2, 3 or 4: ...", "Ctrl-F9 to Ctrl-F12: ..."), and every prefix too ("m,
// then 1 to 4: ..."); the pages of the other screens (their keys share letters with the entry
// screen's) do not count.
TEST(BundledHelp, KeyLinesNameEveryKeyOfTheEntryScreen) {
  const std::vector<std::string> other_screens = {
      "THE END OF FILE PROMPT", "THE SEARCH MENU", "THE HELP VIEWER", "SETTINGS",
      "SPEECH OPTIONS",         "LIST EDITORS",    "TEMPLATE EDITOR", "THE SHELF"};
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> ranges;
  bool other_screen = false;
  for (const std::string& line : help_lines()) {
    if (is_heading(line)) {
      other_screen = false;
      for (const std::string& heading : other_screens)
        other_screen = other_screen || line.starts_with(heading);
      continue;
    }
    if (other_screen) continue;
    HelpKeys named = keys_named(line);
    names.insert(names.end(), named.names.begin(), named.names.end());
    ranges.insert(ranges.end(), named.ranges.begin(), named.ranges.end());
  }
  ASSERT_FALSE(names.empty()) << "no key lines found in examples/qvl.hlp";
  const auto named = [&names](std::string_view key) {
    return std::find(names.begin(), names.end(), key) != names.end();
  };
  const auto bindings = qvl::entry_screen_bindings();
  // Whether binding `i` lies in a range the help names, in the key table's order.
  const auto in_range = [&](std::size_t i) {
    for (const auto& [first, last] : ranges) {
      std::size_t from = bindings.size(), to = bindings.size();
      for (std::size_t k = 0; k < bindings.size(); ++k) {
        if (bindings[k].prefix != nullptr) continue;
        if (bindings[k].name == first && from == bindings.size()) from = k;
        if (bindings[k].name == last) to = k;
      }
      if (from <= i && i <= to && to < bindings.size()) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    if (bindings[i].prefix != nullptr) continue;
    EXPECT_TRUE(named(bindings[i].name) || in_range(i))
        << bindings[i].name << " (" << bindings[i].action->help << ") has no key line in examples/qvl.hlp";
  }
  for (const qvl::KeyPrefix& prefix : qvl::entry_screen_prefixes()) {
    EXPECT_TRUE(named(prefix.name)) << "the prefix " << prefix.name << " has no key line in examples/qvl.hlp";
  }
}

// The checker itself: names split at commas, and a table's neighbours with one help text merge.
TEST(ManualPage, ItemsAreReadAsWritten) {
  EXPECT_EQ(item_names(".It Ic Enter , Ic Space"), (std::vector<std::string>{"Enter", "Space"}));
  EXPECT_EQ(item_names(".It Ic m 1-4"), (std::vector<std::string>{"m 1-4"}));
  EXPECT_EQ(item_names(".It Ic \\&?"), (std::vector<std::string>{"?"}));
  EXPECT_EQ(keys_named("1, 2, 3 or 4: go to book mark 1 to 4.").names,
            (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(keys_named("/ (slash): file information.").names, (std::vector<std::string>{"/"}));
  const HelpKeys range = keys_named("Ctrl-F9 to Ctrl-F12, or m then 1 to 4: set a book mark.");
  EXPECT_EQ(range.names, (std::vector<std::string>{"Ctrl-F9", "m"}));
  EXPECT_EQ(range.ranges, (std::vector<std::pair<std::string, std::string>>{{"Ctrl-F9", "Ctrl-F12"}}));
  EXPECT_TRUE(keys_named("Esc stops a skip started with c.").names.empty());
  EXPECT_TRUE(is_heading("TEMPLATE EDITOR: [append] AND [export]"));
  EXPECT_FALSE(is_heading("BOOK NUMBER: speak the book number."));
  const auto items = table_items({{"Enter", "next entry"}, {"Space", "next entry"}, {"j", "jump"}});
  EXPECT_EQ(items, (std::vector<ManualItem>{{{"Enter", "Space"}, "Next entry."}, {{"j"}, "Jump."}}));
}

}  // namespace
