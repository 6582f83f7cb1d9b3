/*
 * The row kernels for the baseline vector unit: SSE2, which every x86-64
 * processor has.
 */
#include "row_kernels.h"

#define KERNEL_TARGET
#define KERNELS_NAME row_kernels_baseline
#define KERNELS_DESCRIPTION "baseline (SSE2)"
#include "row_kernels.inc"
