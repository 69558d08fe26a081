#include "platform/posix_modules.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace qvl {
namespace {

std::string parent_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// `path` with "." and ".." resolved by its words alone (the folder need not exist).
std::string tidied(const std::string& path) {
  std::string out;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      const std::size_t slash = out.find_last_of('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (!part.empty() && part != ".") {
      out += "/" + part;
    }
    at = end + 1;
  }
  return out.empty() ? "/" : out;
}

}  // namespace

std::string module_folder_of(const std::string& program_path) {
  if (!program_path.starts_with('/')) return {};
  const std::string program_folder = parent_of(program_path);
  // The build folder keeps its modules in a folder of its own; an installed program finds them
  // the same way from wherever its prefix was put.
  if (program_folder == QVL_BUILD_FOLDER) return joined(program_folder, QVL_BUILD_MODULE_FOLDER);
  return tidied(joined(program_folder, QVL_INSTALLED_MODULE_FOLDER));
}

DynamicModules::DynamicModules(const std::string& program_path) : folder_(module_folder_of(program_path)) {}

const void* DynamicModules::find(const std::string& file_name, const std::string& symbol,
                                 std::string& problem) {
  if (folder_.empty()) {
    problem = "qvl does not know its own folder, where " + file_name + " would be";
    return nullptr;
  }
  const std::string path = joined(folder_, file_name);
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    const int error = errno;
    problem = error == ENOENT ? "there is no " + file_name + " in " + folder_
                              : path + " can't be read: " + std::strerror(error);
    return nullptr;
  }
  // Loaded once for the run and never closed: the readers' libraries start threads and keep
  // state of their own, which an unload at exit could only disturb. A second call finds the
  // module already loaded. Symbols stay local, so two modules never take each other's.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();
    problem = path + " can't be loaded: " + (why != nullptr ? why : "the dynamic linker gives no reason");
    return nullptr;
  }
  const void* address = ::dlsym(module, symbol.c_str());
  if (address == nullptr) problem = path + " is not a module of this qvl: it has no " + symbol;
  return address;
}

}  // namespace qvl
