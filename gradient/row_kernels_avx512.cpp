/*
 * The row kernels for AVX-512: eight doubles or sixteen floats a step.
 */
#include "row_kernels.h"

#define KERNEL_TARGET __attribute__((target("avx512f,avx512dq,avx512vl,fma")))
#define KERNELS_NAME row_kernels_avx512
#define KERNELS_DESCRIPTION "AVX-512"
#define KERNELS_HAVE_POWER 1
#include "row_kernels.inc"
