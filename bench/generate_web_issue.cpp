// qvl_gen_web_issue MEGABYTES OUTPUT: writes a synthetic web issue (HTML) for benchmarks.
#include <cstdio>
#include <cstdlib>

#include "synthetic_catalog.h"

int main(int argc, char** argv) {
  const double megabytes = argc == 3 ? std::atof(argv[1]) : 0;
  if (megabytes <= 0) {
    std::fprintf(stderr, "usage: qvl_gen_web_issue MEGABYTES OUTPUT\n");
    return 2;
  }
  if (!qvl::bench::write_synthetic_web_issue(argv[2], megabytes)) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
