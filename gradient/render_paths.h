/*
 * The renderer's two ways through the pixels, for a band of rows. Both give
 * the same picture: render_by_rows, the fast path, works a row at a time in
 * scratch space it allocates up front (render_rows.cpp says which
 * equalities it relies on); render_by_pixels is the plain path, needs no
 * memory, and is used when that cannot be had.
 */
#ifndef GRADIENT_RENDER_PATHS_H
#define GRADIENT_RENDER_PATHS_H

#include <cstdint>

#include "gradient.h"

/* The most entries a source's cache of factors may have: a point needs
 * (radius + 1)^2, a curve radius + 1. Above it, factors are computed for
 * each pixel. */
#define FACTOR_CACHE_LIMIT (INT64_C(1) << 20)

/* How many factors render_by_rows caches for the source on a bitmap width
 * pixels wide; 0 when it computes them for each pixel instead. */
int64_t factor_cache_entries(const GRADIENT_SOURCE *source, int32_t width);

/* Draw rows first_row, first_row + row_step, ... below end_row of a bitmap
 * width pixels wide, whose curves have been prepared. render_by_rows
 * returns -1, having drawn nothing, when its scratch space cannot be had. */
int render_by_rows(BITMAP *bitmap, const GRADIENT_LIST *list, int32_t width, int32_t first_row, int32_t end_row,
                   int32_t row_step);
void render_by_pixels(BITMAP *bitmap, const GRADIENT_LIST *list, int32_t width, int32_t first_row, int32_t end_row,
                      int32_t row_step);

#endif
