// The settings that outlive a run: the 18 options, the three user lists with the auto-search hit
// counts, and the two output templates. Loaded once from qvl.cfg; the in-memory values are the
// truth afterwards, and a section reaches the file only when it is saved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvl {

inline constexpr int kOptionCount = 18;
inline constexpr std::size_t kSubtitleCapacity = 200;
inline constexpr std::size_t kHeadingCapacity = 200;
inline constexpr std::size_t kAutoSearchCapacity = 500;

// Option numbers (1-based, in menu order).
namespace option {
inline constexpr int kBookNumber = 1, kTitle = 2, kAuthor = 3, kNarrated = 4, kAnnotation = 5,
                     kSpeakStatusLine = 6, kSpeakInfoLine = 7, kParseReferences = 8, kSpeakReferences = 9,
                     kParseDisplay = 10, kSpeakRawDisplay = 11, kShowAuthorNarrator = 12, kEnableExport = 13,
                     kStartAtBookmark1 = 14, kCheckDuplicates = 15, kAutoSave = 16, kShowAutoSearchStats = 17,
                     kSpeakPromptsAndConfirmations = 18;
}

inline constexpr std::array<std::string_view, kOptionCount + 1> kOptionNames{
    "",
    "BOOK NUMBER",
    "TITLE",
    "AUTHOR",
    "NARRATED",
    "ANNOTATION",
    "SPEEK STATUS LINE",
    "SPEEK INFO LINE",
    "PARSE PREQUELS AND SEQUELS",
    "SPEEK PREQUELS AND SEQUELS",
    "PARSE DISPLAY",
    "SPEEK RAW DISPLAY",
    "SHOW AUTHOR AND NARRATOR",
    "ENABLE DATABASE STYLE IMPORTING",
    "GO TO BOOK MARK 1 ON STARTUP",
    "CHECK FOR DUPLICKIT LIST ENTRIES",
    "AUTO SAVE CONFIGURATION LISTS",
    "SHOW AUTO SEARCH STATISTICS",
    "SPEAK PROMPTS AND CONFIRMATIONS",
};

// Configuration sections, numbered as everywhere in qvl (the section cursor takes 1 to 6).
namespace section {
inline constexpr int kConfig = 1, kSubtitles = 2, kHeadings = 3, kAutoSearch = 4, kAppend = 5, kExport = 6,
                     kAutoStat = 7;
}
inline constexpr std::array<std::string_view, 8> kSectionNames{
    "", "[config]", "[subtitles]", "[headings]", "[auto-search]", "[append]", "[export]", "[auto-stat]"};

// What the options line of a file read was: missing (no "[config]" line), holding no option
// digit at all in its second word ("[config]" alone, "[config]1010", "[config] on"), or read.
// The first two leave every option off.
enum class OptionsLine { Read, Missing, NoDigits };

struct Config {
  std::array<int, kOptionCount + 1> options{};   // slots 1..18; non-zero counts as on
  OptionsLine options_line = OptionsLine::Read;  // as parse_config found it
  std::vector<std::string> subtitles;            // SubtitleList, item k at [k - 1]
  std::vector<std::string> headings;             // HeadingList
  std::vector<std::string> auto_search;          // AutoSearchList
  std::vector<long long> auto_search_hits;       // parallel to auto_search, same size
  std::string subtitle_text;                     // subtitles loaded or added, joined without separators
  std::string append_template;                   // whole line, tag included
  std::string export_template;

  // Bumped whenever the heading list or subtitle text changes, so cached lookups rebuild.
  std::uint64_t lists_revision = 0;

  bool option_on(int number) const { return options[number] != 0; }
  void lists_changed() { ++lists_revision; }
};

}  // namespace qvl
