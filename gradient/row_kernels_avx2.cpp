/*
 * The row kernels for AVX2 with its fused multiply-add (fast_power.h):
 * four doubles or eight floats a step.
 */
#include "row_kernels.h"

#define KERNEL_TARGET __attribute__((target("avx2,fma")))
#define KERNELS_NAME row_kernels_avx2
#define KERNELS_DESCRIPTION "AVX2"
#define KERNELS_HAVE_POWER 1
#include "row_kernels.inc"
