// qvl_back_move CATALOGUE [REPEATS] [LIST_ITEMS]: reads CATALOGUE to its end the way a jump past
// the last entry does, then presses PgUp at the last entry REPEATS times (default 21) through
// the action the key runs, on a session with a screen but no terminal, going forward one entry
// again between presses. Each press from the checkpoints the reads recorded is paired with one
// after the checkpoints were dropped (the full re-read of before); prints the medians of both,
// the checkpoints' size, and the peak resident size of the process.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "bench_session.h"
#include "browse/navigation.h"
#include "catalog/catalog.h"
#include "platform/posix_filesystem.h"
#include "platform/posix_system.h"
#include "session/session.h"
#include "synthetic_catalog.h"

namespace {

double milliseconds_since(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qvl_back_move CATALOGUE [REPEATS] [LIST_ITEMS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
  const int items = argc > 3 ? std::atoi(argv[3]) : 200;

  qvl::bench::BenchSession bench;
  if (!bench.open_catalogue(path)) return 1;
  qvl::Session& session = bench.session;
  if (!qvl::begin_catalog(session.catalog)) {
    std::fprintf(stderr, "%s: not a catalogue\n", path.c_str());
    return 1;
  }
  session.config = qvl::bench::synthetic_config(qvl::bench::layout_of(session.catalog.kind), items);

  auto started = std::chrono::steady_clock::now();
  try {
    qvl::start_catalog(session);
    qvl::jump_to_entry(session, 1e18);  // past the last entry: the whole file
  } catch (const qvl::CatalogEnd&) {
  }
  const double full_read = milliseconds_since(started);
  const long long last = session.catalog.entry_number;

  std::vector<double> from_checkpoints;
  std::vector<double> reread;
  for (int i = 0; i < repeats; ++i) {
    for (const bool drop : {false, true}) {
      if (drop) session.catalog.checkpoints.clear();
      started = std::chrono::steady_clock::now();
      qvl::previous_entry(session);
      (drop ? reread : from_checkpoints).push_back(milliseconds_since(started));
      if (session.catalog.entry_number != last - 1) {
        std::fprintf(stderr, "PgUp reached entry %lld, not %lld\n", session.catalog.entry_number, last - 1);
        return 1;
      }
      qvl::next_entry(session);
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "entries %lld full_read_ms %.1f pgup_ms %.3f pgup_reread_ms %.1f checkpoints %zu "
      "spacing_kib %llu checkpoint_kib %.0f peak_rss_kib %ld\n",
      last, full_read, median(from_checkpoints), median(reread), session.catalog.checkpoints.size(),
      static_cast<unsigned long long>(session.catalog.checkpoints.spacing() / 1024),
      static_cast<double>(session.catalog.checkpoints.bytes_held()) / 1024.0, usage.ru_maxrss);
  return 0;
}
