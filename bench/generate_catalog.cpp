// qvl_gen_catalog LAYOUT MEGABYTES NAMES OUTPUT: writes a synthetic catalogue for benchmarks.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "synthetic_catalog.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: qvl_gen_catalog topics-comma|topics-plain|cassette|braille MEGABYTES "
                 "NAMES OUTPUT\n"
                 "  NAMES: how many heading and category names the catalogue uses (2 or more)\n");
    return 2;
  }
  const auto layout = qvl::bench::layout_named(argv[1]);
  const double megabytes = std::atof(argv[2]);
  const int names = std::atoi(argv[3]);
  // std::atof and std::atoi give 0 for text that holds no number, so a mistyped size or count is
  // caught here along with the ranges. The writer would quietly raise a count below 2 to 2; here
  // it is refused instead.
  if (!layout || megabytes <= 0 || names < 2) {
    std::fprintf(stderr, "qvl_gen_catalog: bad layout, size or name count\n");
    return 2;
  }
  if (!qvl::bench::write_synthetic_catalog(argv[4], *layout, megabytes, names)) {
    std::perror(argv[4]);
    return 1;
  }
  return 0;
}
