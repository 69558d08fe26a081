#include "store/config_file.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "store/text_lines.h"
#include "text/cp437.h"
#include "text/number_format.h"
#include "text/words.h"

namespace qvl {
namespace {

constexpr int kTagCount = 7;

// The section whose tag `line` begins with, or 0. No tag begins with another, so at most one
// matches.
int section_tagged(std::string_view line) {
  for (int section = 1; section <= kTagCount; ++section) {
    if (line.starts_with(kSectionNames[section])) return section;
  }
  return 0;
}

bool is_list_section(int section) {
  return section == section::kSubtitles || section == section::kHeadings || section == section::kAutoSearch;
}

const std::vector<std::string>& list_of(const Config& config, int section) {
  if (section == section::kSubtitles) return config.subtitles;
  if (section == section::kHeadings) return config.headings;
  return config.auto_search;
}

bool ends_list(std::string_view line) { return text::trim_spaces(line).empty(); }

class LineCursor {
 public:
  explicit LineCursor(std::string_view content) : lines_(split_text_lines(content)) {}
  bool at_end() const { return next_ == lines_.size(); }
  std::string_view take() { return lines_[next_++]; }

 private:
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

// Word 2 of the options line holds one character per option; anything but a digit, and a
// character missing because the word is short, reads as 0.
void read_options(std::string_view line, Config& config) {
  const std::string flags = text::word_at(2, line);
  const std::string_view read = std::string_view(flags).substr(0, kOptionCount);
  const bool has_digit = std::any_of(read.begin(), read.end(), [](char c) { return c >= '0' && c <= '9'; });
  config.options_line = has_digit ? OptionsLine::Read : OptionsLine::NoDigits;
  for (int number = 1; number <= kOptionCount; ++number) {
    const std::size_t at = static_cast<std::size_t>(number - 1);
    const char c = at < flags.size() ? flags[at] : ' ';
    config.options[number] = (c >= '0' && c <= '9') ? c - '0' : 0;
  }
}

// Items follow the tag up to the first line that is empty once trimmed of spaces (used up here)
// or the end of the file. Items beyond the capacity are read and dropped.
void read_list(LineCursor& cursor, std::vector<std::string>& list, std::size_t capacity,
               std::string* joined) {
  list.clear();
  while (!cursor.at_end()) {
    const std::string_view item = text::trim_spaces(cursor.take());
    if (item.empty()) return;
    if (list.size() >= capacity) continue;
    list.emplace_back(item);
    if (joined != nullptr) joined->append(item);
  }
}

// Word k + 1 of the hit count line is the count of auto-search item k, for the items read so
// far. Counts are kept by position, so a later list of the same section finds them there.
void read_hit_counts(std::string_view line, std::size_t items_read,
                     std::vector<long long>& hits_by_position) {
  const std::vector<std::string_view> words = text::split_words(line);
  for (std::size_t k = 1; k <= items_read; ++k) {
    hits_by_position[k - 1] = k < words.size() ? text::leading_number(words[k]) : 0;
  }
}

}  // namespace

Config parse_config(std::string_view content) {
  Config config;
  config.options_line = OptionsLine::Missing;  // till the options line is met
  std::vector<long long> hits_by_position(kAutoSearchCapacity, 0);
  LineCursor cursor(content);
  int tags_seen = 0;
  while (tags_seen < kTagCount && !cursor.at_end()) {
    const std::string_view line = cursor.take();
    const int section = section_tagged(line);
    switch (section) {
      case section::kConfig:
        read_options(line, config);
        break;
      case section::kSubtitles:
        read_list(cursor, config.subtitles, kSubtitleCapacity, &config.subtitle_text);
        break;
      case section::kHeadings:
        read_list(cursor, config.headings, kHeadingCapacity, nullptr);
        break;
      case section::kAutoSearch:
        read_list(cursor, config.auto_search, kAutoSearchCapacity, nullptr);
        break;
      case section::kAppend:
        config.append_template.assign(line);
        break;
      case section::kExport:
        config.export_template.assign(line);
        break;
      case section::kAutoStat:
        read_hit_counts(line, config.auto_search.size(), hits_by_position);
        break;
      default:
        continue;  // not a tag line
    }
    ++tags_seen;
  }
  config.auto_search_hits.assign(
      hits_by_position.begin(),
      hits_by_position.begin() + static_cast<std::ptrdiff_t>(config.auto_search.size()));
  return config;
}

Config load_config(FileSystem& fs, const std::string& path, std::string& error) {
  std::error_code code;
  const std::optional<std::string> content = read_whole_file(fs, path, code);
  if (!content) {
    error = "could not read " + path + ": " + code.message();
    return Config{};
  }
  error.clear();
  return parse_config(*content);
}

std::string options_line(const Config& config) {
  std::string line(kSectionNames[section::kConfig]);
  line += ' ';
  for (int number = 1; number <= kOptionCount; ++number) {
    line += std::to_string(config.options[number]);
  }
  return line;
}

std::string hit_count_line(const Config& config) {
  std::string line(kSectionNames[section::kAutoStat]);
  line += ' ';
  for (std::size_t k = 0; k < config.auto_search.size(); ++k) {
    line += ' ';
    line += std::to_string(k < config.auto_search_hits.size() ? config.auto_search_hits[k] : 0);
  }
  return line;
}

namespace {

// The line a save of `section` writes its values in place of: a list's tag line standing alone,
// or a line that begins with the tag of a one-line section.
bool is_save_target(std::string_view line, int section) {
  if (is_list_section(section)) return line == kSectionNames[section];
  return line.starts_with(kSectionNames[section]);
}

}  // namespace

bool holds_section_to_save(std::string_view content, int section) {
  for (const std::string_view line : split_text_lines(content)) {
    if (is_save_target(line, section)) return true;
  }
  return false;
}

std::string rewrite_config_section(std::string_view content, const Config& config, int section) {
  const std::vector<std::string_view> lines = split_text_lines(content);
  std::string out;
  out.reserve(content.size() + 1024);
  auto put = [&out](std::string_view line) {
    out.append(line);
    out.append(kLineEnd);
  };

  const bool list_section = is_list_section(section);
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string_view line = lines[i++];
    if (list_section && is_save_target(line, section)) {
      // The tag line, the list as held now, then the old items are dropped up to the end line,
      // which stays. A list that ran to the end of the file leaves nothing after the items.
      put(line);
      for (const std::string& item : list_of(config, section)) put(item);
      while (i < lines.size() && !ends_list(lines[i])) ++i;
      if (i < lines.size()) put(lines[i++]);
    } else if (section == section::kConfig && is_save_target(line, section)) {
      put(options_line(config));
    } else if (section == section::kAutoSearch && is_save_target(line, section::kAutoStat)) {
      put(hit_count_line(config));
      put("");
    } else if (section == section::kAppend && is_save_target(line, section)) {
      put(config.append_template);
    } else if (section == section::kExport && is_save_target(line, section)) {
      put(config.export_template);
    } else {
      put(line);
    }
  }
  return out;
}

}  // namespace qvl
