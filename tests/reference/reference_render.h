/*
 * A plain reference renderer, shared by the tests and the benchmarks: the
 * rendering rules followed literally, one pixel and one source at a time,
 * nothing hoisted or cached, pow called for every source in range, one
 * makecol and one putpixel per pixel, the escape key read after each.
 * The engine's renderer must give exactly its pixels.
 */
#ifndef TESTS_REFERENCE_RENDER_H
#define TESTS_REFERENCE_RENDER_H

#include "gradient.h"

/* The row of curve at column, computed from its coefficients. */
int reference_curve_row(const GRADIENT_CURVE *curve, int column);

/* Renders list into bitmap. The list is read only: curve sources use
 * tables that are sampled here at the bitmap's width. */
void reference_render(BITMAP *bitmap, const GRADIENT_LIST *list);

#endif
