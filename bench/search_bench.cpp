// qvl_search_file CATALOGUE CATEGORY TERM [LIST_ITEMS] [--references]: runs the field search of
// F4 for TERM in CATEGORY (1 book number ... 5 annotation) from the first entry of CATALOGUE,
// through the same driver the key runs, on a session with a screen but no terminal, until the
// search finds an entry or the catalogue ends. Prints the time and the speed. The heading and
// subtitle lists are those of the synthetic catalogues.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench_session.h"
#include "browse/navigation.h"
#include "catalog/catalog.h"
#include "platform/posix_filesystem.h"
#include "platform/posix_system.h"
#include "search/field_search.h"
#include "session/session.h"
#include "synthetic_catalog.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: qvl_search_file CATALOGUE CATEGORY TERM [LIST_ITEMS] [--references]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int category = std::atoi(argv[2]);
  const std::string term = argv[3];
  const int items = argc > 4 ? std::atoi(argv[4]) : 200;
  const bool references = argc > 5 && std::strcmp(argv[5], "--references") == 0;
  if (category < 1 || category > 5 || term.empty()) {
    std::fprintf(stderr, "qvl_search_file: CATEGORY is 1 to 5 and TERM is not empty\n");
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
    session.config =
        qvl::bench::synthetic_config(qvl::bench::layout_of(session.catalog.kind), items, references);
    session.config.options[qvl::option::kSpeakInfoLine] = 1;
    qvl::parse_next_entry(session.catalog, session.config);  // the first entry, as at start-up
    session.search.category = category;
    session.search.terms[static_cast<std::size_t>(category)] = term;
    qvl::run_field_search(session);
    found = true;
  } catch (const qvl::CatalogEnd&) {
    // What the command loop turns into the end-of-file prompt.
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::error_code size_error;
  const double megabytes =
      static_cast<double>(std::filesystem::file_size(path, size_error)) / (1024.0 * 1024.0);
  std::printf("%s at entry %lld megabytes %.1f seconds %.3f mb_per_s %.0f entries_per_s %.0f\n",
              found ? "found" : "end of catalogue", session.catalog.entry_number, megabytes, seconds,
              megabytes / seconds, static_cast<double>(session.catalog.entry_number) / seconds);
  return 0;
}
