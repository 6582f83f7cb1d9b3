/*
 * The renderer's two ways through the pixels, for a band of rows. Both give
 * the same picture: render_by_rows, the fast path, works a row at a time
 * from a plan made once per call and shared by the threads, in scratch
 * rows of its own (render_rows.cpp says which equalities it relies on);
 * render_by_pixels is the plain path, needs no memory, and is used when
 * that cannot be had.
 */
#ifndef GRADIENT_RENDER_PATHS_H
#define GRADIENT_RENDER_PATHS_H

#include <cstddef>
#include <cstdint>

#include "gradient.h"

/* The most entries a source's cache of factors may have: a point needs
 * (radius + 1)^2, a curve radius + 1. Above it, factors are computed for
 * each pixel. */
#define FACTOR_CACHE_LIMIT (INT64_C(1) << 20)

/* The most bytes of factor caches and curves' tables of factors by
 * distance one call holds, whatever the number of sources and threads:
 * sources alike share a cache, and the threads share them all. Sources
 * beyond it compute every factor. */
#define FACTOR_CACHE_BUDGET (size_t{64} << 20)

/* The most bytes of per-source column tables one call shares among its
 * threads. Sources beyond it make theirs a row at a time. */
#define SHARED_TABLE_BUDGET (size_t{64} << 20)

/* How many factors render_by_rows may cache for the source on a bitmap
 * width pixels wide (within the budget) on a vector unit without the power
 * kernels (row_kernels.h); 0 when it computes them for each pixel instead.
 * Where the unit has them, sources they take need no cache, and neither
 * does a curve in a picture big enough for its table of factors by
 * distance. */
int64_t factor_cache_entries(const GRADIENT_SOURCE *source, int32_t width);

/* Where a bitmap lies in the picture: its pixel (i, j) is the picture's
 * (left + i, top + j), in 64 bits so that no sum overflows. For
 * gradient_render it is (0, 0) and curves use the tables prepared in their
 * records; a view samples them at its own columns instead (own_curve_rows)
 * and leaves the records alone. */
struct PICTURE_ORIGIN {
  int64_t left, top;
  bool own_curve_rows;
};

/* The cancel function as it stood when a call began. Escape, the default
 * for bitmaps, is asked by reading its byte of the key state in place (a
 * flag), no slower than before there was a choice. */
struct ROW_CANCEL {
  GRADIENT_CANCEL cancel;
  void *data;
  const volatile char *flag; /* or none */
};
inline bool row_cut(const ROW_CANCEL &c) { return c.flag ? *c.flag != 0 : c.cancel && c.cancel(c.data) != 0; }

/* The cancel function gradient_set_cancel set as a call begins, and in
 * *set whether any was: with none, a bitmap's render asks escape, and a
 * buffer's nothing (a program without Allegro has no keys to read). */
ROW_CANCEL row_cancel_set(bool *set);

/* Brings every curve of the list to the width and samples it. */
void prepare_curves(GRADIENT_LIST *list, int32_t width);

/* Draws the picture into the target, its pixel (i, j) the picture's
 * (origin's left + i, top + j), the rows shared among threads threads,
 * asking cancel as it goes. */
struct PIXEL_TARGET;
void render_target(const PIXEL_TARGET *target, const GRADIENT_LIST *list, const PICTURE_ORIGIN *origin, int32_t threads,
                   const ROW_CANCEL &cancel);

/* The row of a curve at any column, as its table would hold it. */
int32_t curve_row_at(const GRADIENT_CURVE *curve, int64_t column);

/* The distance of the picture's pixel (column, row) from the source. */
float source_distance(const GRADIENT_SOURCE *source, int64_t column, int64_t row, const PICTURE_ORIGIN *origin);

/* What the threads of one call share, made once for a list (whose curves
 * have been prepared for a bitmap width pixels wide, unless the origin
 * samples them itself) and a bitmap of width x height pixels; none when
 * its memory cannot be had. */
struct ROW_PLAN;
ROW_PLAN *row_plan_create(const GRADIENT_LIST *list, int32_t width, int32_t height, const PICTURE_ORIGIN *origin);
void row_plan_destroy(ROW_PLAN *plan);

/* The bytes of factor caches (curves' tables of factors by distance
 * among them: they share FACTOR_CACHE_BUDGET), and of shared column
 * tables, the plan holds. */
size_t row_plan_cache_bytes(const ROW_PLAN *plan);
size_t row_plan_table_bytes(const ROW_PLAN *plan);

/* Draw rows first_row, first_row + row_step, ... below end_row of a
 * target (pixel_target.h) as wide as the plan. render_by_rows returns -1,
 * having drawn nothing, when its own scratch rows cannot be had. */
struct PIXEL_TARGET;
int render_by_rows(const PIXEL_TARGET *target, const ROW_PLAN *plan, int32_t first_row, int32_t end_row,
                   int32_t row_step, const ROW_CANCEL &cancel);
void render_by_pixels(const PIXEL_TARGET *target, const GRADIENT_LIST *list, const PICTURE_ORIGIN *origin,
                      int32_t first_row, int32_t end_row, int32_t row_step, const ROW_CANCEL &cancel);

#endif
