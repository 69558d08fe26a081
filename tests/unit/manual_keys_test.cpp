// The key sections of the manual page list the screens' key tables: every key by the name the
// table gives it, in the table's order, and the help text as the first line of its description.
// Rows next to each other with the same help text share one item ("Enter , Space").
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browse/navigation.h"
#include "commands/key_map.h"
#include "search/field_search.h"
#include "settings/config_editor.h"
#include "settings/list_editor.h"
#include "settings/speech_options.h"
#include "settings/template_editor.h"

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

// The items the table asks for.
std::vector<ManualItem> table_items(const std::vector<KeyHelp>& table) {
  std::vector<ManualItem> items;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0 && table[i].help == table[i - 1].help) {
      items.back().names.emplace_back(table[i].name);
      continue;
    }
    std::string sentence(table[i].help);
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    items.push_back({{std::string(table[i].name)}, sentence + "."});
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

std::vector<KeyHelp> entry_screen_help() {
  std::vector<KeyHelp> help;
  for (const qvl::KeyBinding& binding : qvl::entry_screen_keys())
    help.push_back({binding.name, binding.help});
  return help;
}

TEST(ManualPage, KeySectionsListTheKeyTables) {
  struct Section {
    std::string heading;
    std::vector<KeyHelp> table;
  };
  const std::vector<Section> sections = {
      {".Sh ENTRY SCREEN KEYS", entry_screen_help()},
      {".Ss End of file", qvl::end_of_file_keys()},
      {".Ss Search menu", qvl::search_menu_keys()},
      {".Ss Configuration editor", qvl::config_editor_keys()},
      {".Ss Speech options", qvl::speech_options_keys()},
      {".Ss List editors", qvl::list_editor_keys()},
      {".Ss Template editor", qvl::template_editor_keys()},
  };
  for (const Section& section : sections) {
    const std::vector<ManualItem> expected = table_items(section.table);
    ASSERT_FALSE(expected.empty()) << section.heading;
    EXPECT_EQ(manual_items(section.heading), expected) << section.heading << " should list:\n"
                                                       << as_mdoc(expected);
  }
}

// The checker itself: names split at commas, and a table's neighbours with one help text merge.
TEST(ManualPage, ItemsAreReadAsWritten) {
  EXPECT_EQ(item_names(".It Ic Enter , Ic Space"), (std::vector<std::string>{"Enter", "Space"}));
  EXPECT_EQ(item_names(".It Ic m 1-4"), (std::vector<std::string>{"m 1-4"}));
  EXPECT_EQ(item_names(".It Ic \\&?"), (std::vector<std::string>{"?"}));
  const auto items = table_items({{"Enter", "next entry"}, {"Space", "next entry"}, {"j", "jump"}});
  EXPECT_EQ(items, (std::vector<ManualItem>{{{"Enter", "Space"}, "Next entry."}, {{"j"}, "Jump."}}));
}

}  // namespace
