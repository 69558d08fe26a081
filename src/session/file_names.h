// The files of a run, from the command line and the configuration search; set once by start-up
// and not changed afterwards.
#pragma once

#include <string>

namespace qvl {

struct FileNames {
  std::string source;  // catalogue, as typed
  std::string append;
  std::string export_file;
  std::string bookmark = "qvl.mrk";
  std::string batch_prefix = "qvl-f";
  std::string base_name;         // source without directories: the key of its bookmark line
  std::string config_dir;        // ends in exactly one "/"
  std::string config_file_name;  // as the directory listing spells it
};

}  // namespace qvl
