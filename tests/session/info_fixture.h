// The harbour catalogue and configuration that the information-screen and exit tests start from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "harness/session_fixture.h"

namespace qvl::testing {

// What the first entry of harbour.txt makes heard on a redraw with every row option on.
inline const std::vector<std::string> kHarbourFirstEntrySpoken{
    "RC 2001", "The Harbour Light", "Mara Keel", "Owen Vale",
    "A keeper watches the harbour for forty years."};

// Sessions on harbour.txt and its qvl.cfg.
class HarbourSession : public SessionFixture {
 protected:
  void SetUp() override {
    const std::filesystem::path fixtures = std::filesystem::path(QVL_FIXTURE_DIR) / "info";
    copy_catalogue(fixtures / "harbour.txt");
    copy_config(fixtures / "qvl.cfg");
  }
};

}  // namespace qvl::testing
