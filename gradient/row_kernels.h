/*
 * The row path's inner loops over a row of pixels, compiled once for each
 * vector unit (row_kernels.inc) and chosen at run time from what the
 * processor has. Every variant performs, for each pixel, the very
 * operations of the plain pixel-by-pixel path in the same order, each
 * rounded as there: a vector lane computes one pixel exactly as the scalar
 * code would, and the compiler may neither fuse nor reorder (-ffp-contract
 * =off, no fast-math). tests/engine/reference_test.cpp runs every variant
 * this machine has against the plain reference renderer.
 */
#ifndef GRADIENT_ROW_KERNELS_H
#define GRADIENT_ROW_KERNELS_H

#include <cstdint>

struct ROW_KERNELS {
  const char *name;
  /* Every column of the three sums set to the three values. */
  void (*set_sums)(float *r, float *g, float *b, float red, float green, float blue, int32_t width);
  /* sum[c] = channel x factor[c] + sum[c], rounded to float once, for each
   * of the three sums, for the columns begin to end - 1. */
  void (*add_factors)(float *r, float *g, float *b, const float *factor, double red, double green, double blue,
                      int32_t begin, int32_t end);
  /* The same for one sum alone. */
  void (*add_channel)(float *sum, const float *factor, double channel, int32_t begin, int32_t end);
  /* The same with one factor for every column. */
  void (*add_constant)(float *r, float *g, float *b, float factor, double red, double green, double blue, int32_t begin,
                       int32_t end);
  /* A point source of falloff 1 and finite strength: the distance from the
   * squared column offsets and the row's squared offset, then the factor,
   * multiplied by 0 out of range (an exact zero, which leaves every sum as
   * skipping the source would). */
  void (*point_linear)(float *factor, const double *dx2, double dy2, double radius, double strength, int32_t begin,
                       int32_t end);
  /* The same for a point whose every n = dx^2 + dy^2 within reach is below
   * 2^24, from squared offsets in float: half the width of double. */
  void (*point_linear_small)(float *factor, const float *dx2, float dy2, double radius, double strength, int32_t begin,
                             int32_t end);
  /* A curve source of falloff 1 and finite strength: the distance of each
   * column's table row from row, then the factor as above. */
  void (*curve_linear)(float *factor, const int32_t *table, int64_t row, double radius, double strength, int32_t begin,
                       int32_t end);
  /* A point source of a falloff other than 1, above 0 and at most
   * FAST_POWER_MAX_FALLOFF, and a finite strength: the factor of each
   * column as point_linear finds its distance, 0 out of range, by
   * fast_power.h, and where that cannot be sure, by factor.h's pow. Null
   * on a unit that cannot vectorise it (SSE2 alone): there the caller calls
   * pow. */
  void (*point_power)(float *factor, const double *dx2, double dy2, double radius, double strength, double falloff,
                      int32_t begin, int32_t end);
  /* The same for a curve source, its distances as curve_linear's. */
  void (*curve_power)(float *factor, const int32_t *table, int64_t row, double radius, double strength, double falloff,
                      int32_t begin, int32_t end);
  /* Each sum truncated and clamped to 0..255, packed by the three shifts. */
  void (*pack)(uint32_t *pixel, const float *r, const float *g, const float *b, int r_shift, int g_shift, int b_shift,
               int32_t width);
};

/* The kernels for the vector unit every processor of the architecture has:
 * SSE2 on x86-64, Advanced SIMD (NEON) on aarch64, and whatever the
 * compiler makes of plain loops elsewhere. */
extern const ROW_KERNELS row_kernels_baseline;
#if defined(__x86_64__)
extern const ROW_KERNELS row_kernels_avx2;
extern const ROW_KERNELS row_kernels_avx512;
#endif
#if defined(__wasm_simd128__)
extern const ROW_KERNELS row_kernels_simd128;
#endif

/* The vector units, each architecture's widest last. The x86-64
 * extensions and WebAssembly's SIMD are named on every architecture so
 * that tests and benchmarks can ask for them; elsewhere they are never
 * available. */
enum VECTOR_UNIT { VECTOR_BASELINE, VECTOR_AVX2, VECTOR_AVX512, VECTOR_SIMD128, VECTOR_UNIT_COUNT };

/* Whether this processor has the unit. */
bool vector_unit_available(VECTOR_UNIT unit);

/* The kernels the row path uses: the widest unit available, or the one
 * forced by force_vector_unit (for tests and benchmarks; -1 stops forcing;
 * a unit the processor lacks is not forced). */
const ROW_KERNELS *row_kernels(void);
void force_vector_unit(int unit);

#endif
