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
int reference_curve_row(const GRADIENT_CURVE *curve, long long column);

/* Renders list into bitmap. The list is read only: curve sources use
 * tables that are sampled here at the bitmap's width. */
void reference_render(BITMAP *bitmap, const GRADIENT_LIST *list);

/* Renders the part of the picture whose top-left pixel is (left, top):
 * bitmap pixel (i, j) is the picture's (left + i, top + j), and curves are
 * sampled at the picture's columns. */
void reference_render_view(BITMAP *bitmap, const GRADIENT_LIST *list, long long left, long long top);

#endif
