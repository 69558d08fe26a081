// qvl.cfg on any content: each section saved in turn, then the file read again, gives back the
// values that were saved, and a save leaves the other sections' values as they were.
//
// Two rounds. First the values loaded from the file are saved, section by section, over the
// file they came from: loading must give them back after every save. Then some sections are
// changed the way the settings screens change them (options 0 to 9, list items, hit counts,
// templates of the tag and field names) and saved again, section by section.
//
// Only what the file format can carry is asserted. A save replaces lines by their first
// characters, so a list item that begins with a section tag is a different line after a save of
// that section (and an emptied template line would end a list early): for such files the saves
// are run but no values are compared. Items typed with spaces at their ends lose them, so the
// changed items never have any. A list is written only under a tag line that is the tag alone,
// so only such lists are changed; hit counts only reach the values when a hit count line comes
// after an auto-search list; the subtitle text joins every subtitle list of the file, so it is
// compared only for a file with one.
//
// Input: one byte choosing which sections to change, then for each chosen section its new
// values up to a NUL byte, then the file's content.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "store/config.h"
#include "store/config_file.h"
#include "store/text_lines.h"
#include "text/cp437.h"

namespace {

using qvl::Config;
using qvl::fuzz::require;
namespace section = qvl::section;

constexpr int kTagCount = 7;

int tag_of(std::string_view line) {
  for (int s = 1; s <= kTagCount; ++s) {
    if (line.starts_with(qvl::kSectionNames[s])) return s;
  }
  return 0;
}

bool is_list(int s) {
  return s == section::kSubtitles || s == section::kHeadings || s == section::kAutoSearch;
}

std::size_t capacity_of(int s) {
  if (s == section::kSubtitles) return qvl::kSubtitleCapacity;
  if (s == section::kHeadings) return qvl::kHeadingCapacity;
  return qvl::kAutoSearchCapacity;
}

const std::vector<std::string>& list_of(const Config& config, int s) {
  if (s == section::kSubtitles) return config.subtitles;
  if (s == section::kHeadings) return config.headings;
  return config.auto_search;
}
std::vector<std::string>& list_of(Config& config, int s) {
  return const_cast<std::vector<std::string>&>(list_of(std::as_const(config), s));
}

// What a load of the file reads: which tag lines (up to the seventh), whether each list tag line
// is the tag alone, and whether any item read begins with a tag.
struct Shape {
  std::array<int, kTagCount + 1> tags_read{};
  std::array<bool, kTagCount + 1> list_tags_exact{true, true, true, true, true, true, true, true};
  bool hit_line_after_auto_search = false;
  bool item_begins_with_tag = false;
  friend bool operator==(const Shape&, const Shape&) = default;
};

Shape shape_of(std::string_view content) {
  Shape shape;
  const std::vector<std::string_view> lines = qvl::split_text_lines(content);
  int tags = 0;
  std::size_t i = 0;
  while (tags < kTagCount && i < lines.size()) {
    const std::string_view line = lines[i++];
    const int s = tag_of(line);
    if (s == 0) continue;
    ++tags;
    ++shape.tags_read[s];
    if (s == section::kAutoStat && shape.tags_read[section::kAutoSearch] > 0) {
      shape.hit_line_after_auto_search = true;
    }
    if (!is_list(s)) continue;
    if (line != qvl::kSectionNames[s]) shape.list_tags_exact[s] = false;
    while (i < lines.size()) {
      const std::string_view item = qvl::text::trim_spaces(lines[i++]);
      if (item.empty()) break;
      if (tag_of(item) != 0) shape.item_begins_with_tag = true;
    }
  }
  return shape;
}

bool section_equal(const Config& a, const Config& b, int s, bool with_subtitle_text) {
  switch (s) {
    case section::kConfig:
      return a.options == b.options;
    case section::kSubtitles:
      return a.subtitles == b.subtitles && (!with_subtitle_text || a.subtitle_text == b.subtitle_text);
    case section::kHeadings:
      return a.headings == b.headings;
    case section::kAutoSearch:
      return a.auto_search == b.auto_search && a.auto_search_hits == b.auto_search_hits;
    case section::kAppend:
      return a.append_template == b.append_template;
    case section::kExport:
      return a.export_template == b.export_template;
    default:
      return true;
  }
}

void require_loaded_well(const Config& config, std::string_view file) {
  require(config.auto_search_hits.size() == config.auto_search.size(), "one hit count per term", file);
  for (int s : {section::kSubtitles, section::kHeadings, section::kAutoSearch}) {
    const std::vector<std::string>& list = list_of(config, s);
    require(list.size() <= capacity_of(s), "a list holds at most its capacity", file);
    for (const std::string& item : list) {
      require(!item.empty() && qvl::text::trim_spaces(item) == item, "items are trimmed and not empty", file);
    }
  }
}

// Saves sections 1 to 6 of `saving` in turn over `file`. After each save, the sections saved so
// far load as `saving` holds them and the others as `before` does.
std::string save_every_section(std::string file, const Config& saving, const Config& before,
                               bool with_subtitle_text) {
  for (int s = 1; s <= 6; ++s) {
    file = qvl::rewrite_config_section(file, saving, s);
    const Config loaded = qvl::parse_config(file);
    require_loaded_well(loaded, file);
    for (int t = 1; t <= 6; ++t) {
      const Config& expected = t <= s ? saving : before;
      if (!section_equal(loaded, expected, t, with_subtitle_text)) {
        std::fprintf(stderr, "after saving section %d, section %d did not load as expected\n", s, t);
        require(false, "saved values load back; other sections keep theirs", file);
      }
    }
    if (s != section::kAutoSearch) {
      // (A save of section 4 adds an empty line after the hit count line each time.)
      require(qvl::rewrite_config_section(file, saving, s) == file, "saving twice changes nothing", file);
    }
  }
  return file;
}

std::string without_line_ends(std::string_view text) {
  std::string out(text);
  std::erase(out, '\r');
  std::erase(out, '\n');
  return out;
}

// The values the settings screens could give a section, taken from `edit`.
void change_section(Config& config, int s, std::string_view edit, const Shape& shape) {
  switch (s) {
    case section::kConfig:
      for (int n = 1; n <= qvl::kOptionCount; ++n) {
        const std::size_t at = static_cast<std::size_t>(n - 1);
        config.options[n] = at < edit.size() ? static_cast<unsigned char>(edit[at]) % 10 : 0;
      }
      break;
    case section::kSubtitles:
    case section::kHeadings:
    case section::kAutoSearch: {
      std::vector<std::string>& list = list_of(config, s);
      list.clear();
      config.auto_search_hits.resize(config.auto_search.size());
      for (const std::string_view raw : qvl::split_text_lines(edit)) {
        const std::string_view item = qvl::text::trim_spaces(raw);
        if (item.empty() || tag_of(item) != 0 || list.size() >= capacity_of(s)) continue;
        list.emplace_back(item);
        if (s == section::kAutoSearch) {
          // A count from the item's first byte; counts are kept only where a hit count line
          // follows the list.
          const long long count = static_cast<unsigned char>(item.front()) * 1000003LL;
          config.auto_search_hits.push_back(shape.hit_line_after_auto_search ? count : 0);
        }
      }
      if (s == section::kSubtitles) {
        config.subtitle_text.clear();
        for (const std::string& item : list) config.subtitle_text += item;
      }
      break;
    }
    case section::kAppend:
      config.append_template = std::string(qvl::kSectionNames[s]) + without_line_ends(edit);
      break;
    case section::kExport:
      config.export_template = std::string(qvl::kSectionNames[s]) + without_line_ends(edit);
      break;
    default:
      break;
  }
}

// Whether a change of section `s` can reach the file and come back from it.
bool can_change(const Shape& shape, int s) {
  if (shape.tags_read[s] == 0) return false;
  return !is_list(s) || shape.list_tags_exact[s];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::FuzzInput input(data, size);
  const std::uint8_t changes = input.byte();
  std::array<std::string_view, 7> edits{};
  for (int s = 1; s <= 6; ++s) {
    if ((changes >> (s - 1)) & 1) edits[s] = input.until('\0');
  }
  const std::string_view content = input.rest();

  const Config loaded = qvl::parse_config(content);
  require_loaded_well(loaded, content);
  const Shape shape = shape_of(content);
  if (shape.item_begins_with_tag) {
    // Outside what the format carries: the saves must still run cleanly.
    std::string file(content);
    for (int s = 1; s <= 7; ++s) file = qvl::rewrite_config_section(file, loaded, s);
    qvl::parse_config(file);
    return 0;
  }

  const bool one_subtitle_list = shape.tags_read[section::kSubtitles] <= 1;
  const std::string resaved = save_every_section(std::string(content), loaded, loaded, one_subtitle_list);
  require(shape_of(resaved) == shape, "saves keep the tag lines and lists the file is read by", resaved);
  require(qvl::rewrite_config_section(resaved, loaded, section::kAutoStat) == resaved,
          "section 7 on its own is never written", resaved);

  Config changed = loaded;
  bool any_change = false;
  for (int s = 1; s <= 6; ++s) {
    if (((changes >> (s - 1)) & 1) == 0 || !can_change(shape, s)) continue;
    change_section(changed, s, edits[s], shape);
    any_change = true;
  }
  if (any_change) save_every_section(resaved, changed, loaded, false);
  return 0;
}
