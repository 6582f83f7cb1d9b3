/*
 * The row kernels for AVX2: four doubles or eight floats a step.
 */
#include "row_kernels.h"

#define KERNEL_TARGET __attribute__((target("avx2")))
#define KERNELS_NAME row_kernels_avx2
#define KERNELS_DESCRIPTION "AVX2"
#define KERNELS_HAVE_POWER 1
#include "row_kernels.inc"
