/*
 * Choosing the row kernels: the widest vector unit this processor has,
 * unless one is forced. x86-64 has three builds of them; WebAssembly
 * with SIMD has kernels written for it beside the baseline; every other
 * architecture has the baseline alone (on aarch64 the compiler vectorises
 * it for Advanced SIMD, which every such processor has).
 */
#include "row_kernels.h"

#include <atomic>

static std::atomic<int> forced_unit{-1};

bool vector_unit_available(VECTOR_UNIT unit) {
  switch (unit) {
    case VECTOR_BASELINE:
      return true;
#if defined(__x86_64__)
    case VECTOR_AVX2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case VECTOR_AVX512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("fma");
#endif
#if defined(__wasm_simd128__)
    case VECTOR_SIMD128:
      return true;
#endif
    default:
      return false;
  }
}

static const ROW_KERNELS *kernels_of(int unit) {
  switch (unit) {
#if defined(__x86_64__)
    case VECTOR_AVX512:
      return &row_kernels_avx512;
    case VECTOR_AVX2:
      return &row_kernels_avx2;
#endif
#if defined(__wasm_simd128__)
    case VECTOR_SIMD128:
      return &row_kernels_simd128;
#endif
    default:
      return &row_kernels_baseline;
  }
}

void force_vector_unit(int unit) {
  if (unit < 0 || unit >= VECTOR_UNIT_COUNT || !vector_unit_available(static_cast<VECTOR_UNIT>(unit))) unit = -1;
  forced_unit = unit;
}

const ROW_KERNELS *row_kernels(void) {
  int forced = forced_unit;
  if (forced >= 0) return kernels_of(forced);
  for (int unit = VECTOR_UNIT_COUNT - 1; unit > VECTOR_BASELINE; unit--)
    if (vector_unit_available(static_cast<VECTOR_UNIT>(unit))) return kernels_of(unit);
  return kernels_of(VECTOR_BASELINE);
}
