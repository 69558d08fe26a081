// The harbour catalogue and configuration that the information-screen and exit tests start from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "harness/temp_dir.h"

namespace qvl::testing {

// What the first entry of harbour.txt makes heard on a redraw with every row option on.
inline const std::vector<std::string> kHarbourFirstEntrySpoken{
    "RC 2001", "The Harbour Light", "Mara Keel", "Owen Vale",
    "A keeper watches the harbour for forty years."};

// Copies harbour.txt and its qvl.cfg into `dir`.
inline void copy_harbour_fixture(const TempDir& dir) {
  const std::filesystem::path fixtures = std::filesystem::path(QVL_FIXTURE_DIR) / "info";
  std::filesystem::copy_file(fixtures / "harbour.txt", dir.file("harbour.txt"));
  std::filesystem::copy_file(fixtures / "qvl.cfg", dir.file("qvl.cfg"));
}

}  // namespace qvl::testing
