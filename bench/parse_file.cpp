// qvl_parse_file CATALOGUE [LIST_ITEMS] [--references | --jump]: parses a catalogue from its
// start to its end, every entry extracted (parse_next_entry, as Enter steps), or with --jump
// reads it as a jump past the last entry does (jump_to_entry, through the driver the key runs, on
// a session with a screen but no terminal: entries counted, not extracted), and prints the time,
// the speed and the peak resident size of the process. The lists are those of the synthetic
// catalogues.
#include <sys/resource.h>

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
#include "synthetic_catalog.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qvl_parse_file CATALOGUE [LIST_ITEMS] [--references | --jump]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int items = argc > 2 ? std::atoi(argv[2]) : 200;
  const bool references = argc > 3 && std::strcmp(argv[3], "--references") == 0;
  const bool jump = argc > 3 && std::strcmp(argv[3], "--jump") == 0;

  qvl::bench::BenchSession bench;
  // Opened as plain text, as every catalogue of these benchmarks is: the readers of web pages and
  // PDF files (and the libraries they load as the program starts) stay out of the figures.
  std::error_code open_error;
  auto file = bench.fs.open_read(path, open_error);
  if (!file) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), open_error.message().c_str());
    return 1;
  }
  qvl::Session& session = bench.session;
  session.catalog.reader = std::make_unique<qvl::LineReader>(std::move(file));
  qvl::CatalogState& catalog = session.catalog;
  const auto started = std::chrono::steady_clock::now();
  if (!qvl::begin_catalog(catalog)) {
    std::fprintf(stderr, "%s: not a catalogue\n", path.c_str());
    return 1;
  }
  session.config = qvl::bench::synthetic_config(qvl::bench::layout_of(catalog.kind), items, references);
  const qvl::Config& config = session.config;
  try {
    if (jump) {
      qvl::parse_next_entry(catalog, config);  // the first entry, as at start-up
      qvl::jump_to_entry(session, 1e18);
    }
    for (;;) qvl::parse_next_entry(catalog, config);
  } catch (const qvl::CatalogEnd&) {
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::error_code error;
  const double megabytes = static_cast<double>(std::filesystem::file_size(path, error)) / (1024.0 * 1024.0);
  std::printf(
      "entries %lld lines %lld megabytes %.1f seconds %.3f mb_per_s %.0f entries_per_s %.0f "
      "peak_rss_kib %ld\n",
      catalog.entry_number, catalog.lines_seen(), megabytes, seconds, megabytes / seconds,
      static_cast<double>(catalog.entry_number) / seconds, usage.ru_maxrss);
  return 0;
}
