/*
 * The row kernels for AVX2: four doubles or eight floats a step.
 */
#include "row_kernels.h"

#define KERNEL_TARGET __attribute__((target("avx2")))
#define KERNELS_NAME row_kernels_avx2
#define KERNELS_DESCRIPTION "AVX2"
#include "row_kernels.inc"
