/*
 * Looks for the configuration file in the current directory, then in each directory of a
 * colon-separated list, and gives the first one the caller does not pass over. find_config walks
 * the list and config_in picks at most one name in each directory.
 */
#include "shell/config_search.h"

#include <algorithm>
#include <string_view>

#include "text/cp437.h"

namespace qvl {
namespace {

constexpr std::string_view kConfigName = "qvl.cfg";

// Leaves exactly one slash at the end: "/etc//" and "/etc" both give "/etc/", and "/" stays "/".
std::string as_directory(std::string_view element) {
  while (!element.empty() && element.back() == '/') element.remove_suffix(1);
  return std::string(element) + "/";
}

}  // namespace

// `directory` must end in a slash, as names are appended to it directly. The exact spelling wins
// over other cases; a directory that cannot be listed counts as holding none.
std::optional<std::string> config_in(const FileSystem& fs, const std::string& directory) {
  const auto names = fs.list_directory(directory);
  if (!names) return std::nullopt;
  auto is_regular = [&](const std::string& name) {
    return fs.type_of(directory + name) == EntryType::Regular;
  };
  if (std::find(names->begin(), names->end(), kConfigName) != names->end() &&
      is_regular(std::string(kConfigName))) {
    return std::string(kConfigName);
  }
  std::vector<std::string> matches;
  for (const std::string& name : *names) {
    if (text::equal_ignoring_case(name, kConfigName) && is_regular(name)) matches.push_back(name);
  }
  if (matches.empty()) return std::nullopt;
  std::sort(matches.begin(), matches.end());  // the same choice on every run
  return matches.front();
}

std::optional<ConfigLocation> find_config(const FileSystem& fs,
                                          const std::optional<std::string>& path_variable,
                                          const std::function<bool(const ConfigLocation&)>& passed_over) {
  const std::string list = fs.current_directory() + ":" + path_variable.value_or("");
  std::string_view rest = list;
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view element = rest.substr(0, colon);
    // An empty element ends the search: "/a::/b" never reaches /b, and an unset variable leaves
    // the current directory alone.
    if (element.empty()) return std::nullopt;
    const std::string directory = as_directory(element);
    if (auto name = config_in(fs, directory)) {
      ConfigLocation found{directory, *name};
      if (!passed_over || !passed_over(found)) return found;
    }
    // Must come before the step below: npos + 1 wraps to 0, and the last element would be tried
    // forever.
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace qvl
