#include "catalog/vector_level.h"

namespace qvl {

VectorLevel processor_vector_level() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // Asked once and kept: the answer cannot change while qvl runs.
  static const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("popcnt");
  }();
  return kHasAvx2 ? VectorLevel::Avx2 : VectorLevel::Plain;
#else
  return VectorLevel::Plain;
#endif
}

}  // namespace qvl
