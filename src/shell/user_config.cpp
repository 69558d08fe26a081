/*
 * Works out from the environment which directory holds a user's settings, and fills it from the
 * defaults installed beside the program when it has none. find_user_config only looks, and its
 * result says whether anything has to be made. The caller passes that same result to
 * make_user_config later, which does all the writing. Directory strings handed between these
 * functions end in "/", so a file name is simply appended.
 */
#include "shell/user_config.h"

#include <array>
#include <string_view>

#include "store/atomic_file.h"

namespace qvl {
namespace {

constexpr std::array<std::string_view, 2> kDefaultFiles{"qvl.cfg", "qvl.hlp"};

// "/home/a//" becomes "/home/a/". The size check keeps the root, so "///" ends as "/" and gets no
// second slash.
std::string with_slash(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (directory != "/") directory += '/';
  return directory;
}

std::string parent_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates `directory` and each missing directory above it.
bool make_directories(FileSystem& fs, const std::string& directory, std::string& problem) {
  // For "/home/a/.config/qvl/" the prefixes tried are "", "/home", "/home/a" and so on, parents
  // first. The empty one before the leading slash is skipped, and the trailing slash adds none.
  std::string path;
  for (std::size_t start = 0; start < directory.size();) {
    const std::size_t slash = directory.find('/', start);
    const std::size_t end = slash == std::string::npos ? directory.size() : slash;
    path = directory.substr(0, end);
    start = end + 1;
    if (path.empty() || fs.type_of(path) == EntryType::Directory) continue;
    std::error_code error;
    if (!fs.create_directory(path, error)) {
      problem = "could not create " + path + ": " + error.message();
      return false;
    }
  }
  return true;
}

// What stops `directory` from being looked in or made: the first part of it that is a symbolic
// link leading nowhere, or a loop of them. Nothing when every part there is can be used (parts
// that are missing are made later).
std::optional<std::string> broken_link_on(const FileSystem& fs, const std::string& directory) {
  // The search starts at 1 to step over the root slash. Only parts followed by a slash are tested,
  // so the last directory is covered because the path ends in one.
  for (std::size_t end = directory.find('/', 1); end != std::string::npos;
       end = directory.find('/', end + 1)) {
    const std::string part = directory.substr(0, end);
    const EntryType type = fs.type_of(part);
    if (type == EntryType::Directory) continue;
    if (type != EntryType::Missing) return std::nullopt;  // a file in the way: making it says so
    std::error_code error;
    const auto target = fs.link_target(part, error);
    if (!target) return part + ": " + error.message();
    // A missing part that resolves to another path is a link; one that resolves to itself is
    // plainly absent, and so is everything below it.
    if (*target != part) return part + " is a symbolic link to " + *target + ", which does not exist";
    return std::nullopt;
  }
  return std::nullopt;
}

bool copy_defaults(FileSystem& fs, const std::string& from, const std::string& to, std::string& problem) {
  if (!make_directories(fs, to, problem)) return false;
  for (std::string_view name : kDefaultFiles) {
    const std::string file(name);
    if (fs.type_of(to + file) != EntryType::Missing) continue;  // a file of the user's stays
    std::error_code error;
    const auto content = read_whole_file(fs, from + file, error);
    if (!content) {
      problem = "could not read " + from + file + ": " + error.message();
      return false;
    }
    // A message also comes back when the file was replaced but its directory could not be synced;
    // that too ends the copying.
    if (auto failed = replace_file(fs, to, file, *content)) {
      problem = *failed;
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> user_config_directory(const FileSystem& fs, const Environment& env) {
  const std::string xdg = env.get("XDG_CONFIG_HOME").value_or("");
  // A relative XDG_CONFIG_HOME is ignored and HOME is tried. An absolute one need not exist yet.
  if (xdg.starts_with('/')) return with_slash(xdg) + "qvl/";
  // A HOME that is not there is no place to make settings in (qvl never makes a home).
  const std::string home = env.get("HOME").value_or("");
  if (!home.starts_with('/') || fs.type_of(home) != EntryType::Directory) return std::nullopt;
  return with_slash(home) + ".config/qvl/";
}

std::optional<std::string> installed_defaults_place(const Environment& env) {
  if (!env.program_path.starts_with('/')) return std::nullopt;
  // "/usr/local/bin/qvl" gives "/usr/local/bin", then the prefix "/usr/local".
  const std::string prefix = parent_of(parent_of(env.program_path));
  if (prefix.empty()) return std::nullopt;
  return with_slash(prefix) + "share/qvl/";
}

std::optional<std::string> installed_defaults_directory(const FileSystem& fs, const Environment& env) {
  const auto directory = installed_defaults_place(env);
  if (!directory) return std::nullopt;
  for (std::string_view name : kDefaultFiles) {
    // Half a set counts as none, since copy_defaults may have to read both files.
    if (fs.type_of(*directory + std::string(name)) != EntryType::Regular) return std::nullopt;
  }
  return directory;
}

UserConfig find_user_config(const FileSystem& fs, const Environment& env) {
  UserConfig result;
  const auto directory = user_config_directory(fs, env);
  if (!directory) return result;
  if (auto broken = broken_link_on(fs, *directory)) {
    // This repeats the test in user_config_directory, so the message names the variable the
    // directory came from; the two must stay in step.
    const bool from_xdg = env.get("XDG_CONFIG_HOME").value_or("").starts_with('/');
    result.problem = (from_xdg ? "XDG_CONFIG_HOME: " : "") + *broken;
    return result;
  }
  if (auto name = config_in(fs, *directory)) {
    result.location = ConfigLocation{*directory, *name};
    return result;
  }
  result.defaults = installed_defaults_directory(fs, env);
  // Until the directory is made, this name is also read from the defaults directory, so it must
  // match the installed file.
  if (result.defaults) result.location = ConfigLocation{*directory, "qvl.cfg"};
  return result;
}

std::optional<std::string> make_user_config(FileSystem& fs, const UserConfig& user) {
  if (!user.location || !user.defaults) return std::nullopt;
  std::string problem;
  if (!copy_defaults(fs, *user.defaults, user.location->directory, problem)) return problem;
  return std::nullopt;
}

}  // namespace qvl
