// qvl_shelf_search FOLDER [CATEGORY TERM] [LIST_ITEMS]: lists FOLDER as the shelf lists it (each file
// opened through start-up's opener, its layout and header read) and, given a category (1 book
// number ... 5 annotation) and a term, runs the shelf's search of every issue (F4 on the shelf:
// ShelfSearch, through the long-move driver, with its look ahead) to its end, on a session with
// a screen but no terminal. Prints the listing's time, the search's time, the time to its first
// hit, the hits and the peak resident size. The heading list is the synthetic catalogues'.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_session.h"
#include "shelf/shelf_list.h"
#include "shelf/shelf_search.h"
#include "shell/catalog_opening.h"
#include "synthetic_catalog.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: qvl_shelf_search FOLDER [CATEGORY TERM] [LIST_ITEMS]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int category = argc >= 4 ? std::atoi(argv[2]) : 0;
  const std::string term = argc >= 4 ? argv[3] : "";
  const int items = argc == 5 ? std::atoi(argv[4]) : 200;
  if (argc >= 4 && (category < 1 || category > 5 || term.empty())) {
    std::fprintf(stderr, "qvl_shelf_search: CATEGORY is 1 to 5 and TERM is not empty\n");
    return 2;
  }

  qvl::bench::BenchSession bench;
  qvl::Session& session = bench.session;
  session.config = qvl::bench::synthetic_config(qvl::bench::Layout::TopicsComma, items);
  const qvl::IssueOpener open = [&bench](const std::string& path, qvl::IssueReading reading) {
    return qvl::open_catalog_file(bench.fs, path, reading, bench.readers);
  };

  const auto listing_started = std::chrono::steady_clock::now();
  std::string problem;
  std::optional<qvl::Shelf> shelf = qvl::read_shelf(bench.fs, folder, open, problem);
  const double listing_ms = ms_since(listing_started);
  if (!shelf) {
    std::fprintf(stderr, "%s can't be read: %s\n", folder.c_str(), problem.c_str());
    return 1;
  }
  std::printf("listed %d issues (%zu rows) in %.2f ms\n", shelf->catalogue_count(), shelf->issues.size(),
              listing_ms);

  if (category != 0) {
    session.search.category = category;
    session.search.terms[static_cast<std::size_t>(category)] = term;
    const auto started = std::chrono::steady_clock::now();
    double first_hit_ms = -1;
    qvl::ShelfSearch search(session, *shelf, open, qvl::ShelfSearch::Kind::Field);
    search.run([&](const qvl::ShelfHit&) {
      if (first_hit_ms < 0) first_hit_ms = ms_since(started);
    });
    const double search_ms = ms_since(started);
    std::printf("searched in %.2f ms, %zu hits in %d issues, first hit after %.2f ms\n", search_ms,
                search.hits().size(), search.issues_with_hits(), first_hit_ms);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident %ld KiB\n", usage.ru_maxrss);
  return 0;
}
