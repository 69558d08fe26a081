// qvl_open_issue CATALOGUE [--text OUT] [--walk]: opens a catalogue as start-up does (a web page
// or a PDF through its text form) and reads it to its first entry, the way the first screen
// needs it; prints the time that took and the peak resident size. --text OUT writes the text
// form to OUT (as the line reader gets it). --walk then reads the catalogue from its start to
// its end five times, every entry extracted as Enter steps, and prints the median of the five:
// moves after opening, from the text form in memory or from a text file.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/posix_filesystem.h"
#include "shell/catalog_source.h"
#include "synthetic_catalog.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Reads the catalogue from its first byte to its end; returns the entries read.
long long walk(qvl::CatalogState& catalog, const qvl::Config& config) {
  try {
    if (!qvl::begin_catalog(catalog)) return 0;
    for (;;) qvl::parse_next_entry(catalog, config);
  } catch (const qvl::CatalogEnd&) {
  }
  return catalog.entry_number;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qvl_open_issue CATALOGUE [--text OUT] [--walk]\n");
    return 2;
  }
  const std::string path = argv[1];
  const char* text_out = nullptr;
  bool walking = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) text_out = argv[++i];
    if (std::strcmp(argv[i], "--walk") == 0) walking = true;
  }

  qvl::PosixFileSystem fs(qvl::process_working_directory());
  const auto started = std::chrono::steady_clock::now();
  qvl::CatalogSource source = qvl::open_catalog_source(fs, path);
  if (!source.file) {
    std::fprintf(stderr, "%s can't be read: %s\n", path.c_str(), source.problem.c_str());
    return 1;
  }
  qvl::CatalogState catalog;
  catalog.reader = std::make_unique<qvl::LineReader>(std::move(source.file));
  const qvl::Config config = qvl::bench::synthetic_config(qvl::bench::Layout::TopicsComma, 200);
  try {
    if (!qvl::begin_catalog(catalog)) {
      std::fprintf(stderr, "%s: not a catalogue\n", path.c_str());
      return 1;
    }
    qvl::parse_next_entry(catalog, config);
  } catch (const qvl::CatalogEnd&) {
    std::fprintf(stderr, "%s: no entry\n", path.c_str());
    return 1;
  }
  const double first_entry_ms = ms_since(started);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("first entry in %.1f ms, peak resident %ld KiB\n", first_entry_ms, usage.ru_maxrss);

  if (text_out != nullptr) {
    std::ofstream out(text_out, std::ios::binary);
    catalog.reader->rewind();
    for (;;) {
      try {
        out << catalog.reader->next(false) << '\n';
      } catch (const qvl::CatalogEnd&) {
        break;
      }
    }
  }
  if (walking) {
    std::vector<double> times;
    long long entries = 0;
    for (int round = 0; round < 5; ++round) {
      const auto walk_started = std::chrono::steady_clock::now();
      entries = walk(catalog, config);
      times.push_back(ms_since(walk_started));
    }
    std::nth_element(times.begin(), times.begin() + 2, times.end());
    std::printf("walk of %lld entries in %.2f ms (median of 5)\n", entries, times[2]);
  }
  return 0;
}
