// Which vector instructions the catalogue's block scans use: the line reader's masks of a block
// and the search finders' passes. Every level gives the same results; a processor without AVX2
// runs the plain one. The level is chosen once, where the reader or finder is made; the tests
// make both, so that both are checked on a machine that has AVX2.
#pragma once

namespace qvl {

enum class VectorLevel {
  Plain,  // C++ alone, eight bytes at a time where that is exact (SSE2 where the finders had it)
  Avx2,   // 32 bytes at a time; needs AVX2, BMI1 and POPCNT
};

// The best level this processor runs.
VectorLevel processor_vector_level();

}  // namespace qvl
