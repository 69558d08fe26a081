// qvl_auto_search_file CATALOGUE TERMS_FILE [LIST_ITEMS]: runs the auto-search ("a") with the
// terms of TERMS_FILE (one a line) from the first entry of CATALOGUE, through the same driver
// the key runs, on a session with a screen but no terminal, until an entry holds a term or the
// catalogue ends. Prints where it stopped, the time and the speed. The heading and subtitle
// lists are those of the synthetic catalogues.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench_session.h"
#include "catalog/catalog.h"
#include "platform/posix_filesystem.h"
#include "platform/posix_system.h"
#include "search/auto_search.h"
#include "session/session.h"
#include "synthetic_catalog.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qvl_auto_search_file CATALOGUE TERMS_FILE [LIST_ITEMS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int items = argc > 3 ? std::atoi(argv[3]) : 200;
  std::vector<std::string> terms;
  std::ifstream term_file(argv[2]);
  for (std::string line; std::getline(term_file, line);) {
    if (!line.empty()) terms.push_back(line);
  }
  if (terms.empty()) {
    std::fprintf(stderr, "%s: no terms\n", argv[2]);
    return 2;
  }

  qvl::bench::BenchSession bench;
  if (!bench.open_catalogue(path)) return 1;
  qvl::Session& session = bench.session;

  const auto started = std::chrono::steady_clock::now();
  bool found = false;
  try {
    if (!qvl::begin_catalog(session.catalog)) {
      std::fprintf(stderr, "%s: not a catalogue\n", path.c_str());
      return 1;
    }
    session.config = qvl::bench::synthetic_config(qvl::bench::layout_of(session.catalog.kind), items);
    session.config.options[qvl::option::kSpeakInfoLine] = 1;
    session.config.auto_search = terms;
    session.config.auto_search_hits.assign(terms.size(), 0);
    qvl::parse_next_entry(session.catalog, session.config);  // the first entry, as at start-up
    qvl::run_auto_search(session);
    found = session.catalog.entry_parsed != 0;
  } catch (const qvl::CatalogEnd&) {
    // What the command loop turns into the end-of-file prompt.
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::error_code size_error;
  const double megabytes =
      static_cast<double>(std::filesystem::file_size(path, size_error)) / (1024.0 * 1024.0);
  std::printf("%s at entry %lld terms %zu megabytes %.1f seconds %.3f mb_per_s %.0f\n",
              found ? "found" : "end of catalogue", session.catalog.entry_number, terms.size(), megabytes,
              seconds, megabytes / seconds);
  return 0;
}
