/*
 * The row kernels for the baseline vector unit: the one every processor of
 * the architecture has, so no target attribute.
 */
#include "row_kernels.h"

#define KERNEL_TARGET
#define KERNELS_NAME row_kernels_baseline
#if defined(__x86_64__)
#define KERNELS_DESCRIPTION "baseline (SSE2)"
#elif defined(__aarch64__)
#define KERNELS_DESCRIPTION "baseline (Advanced SIMD)"
#else
#define KERNELS_DESCRIPTION "baseline (plain loops)"
#endif
/* The power kernels vectorise with Advanced SIMD, not with SSE2, which
 * lacks a choice between 64-bit integers. */
#if defined(__aarch64__)
#define KERNELS_HAVE_POWER 1
#else
#define KERNELS_HAVE_POWER 0
#endif
#include "row_kernels.inc"
