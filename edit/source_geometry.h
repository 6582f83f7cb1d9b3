/*
 * Where a source lies on the picture, as the engine draws it: a curve's
 * row in each column, how far a place is from a source's centre line, and
 * the rectangle outside which a source adds nothing.
 */
#ifndef EDIT_SOURCE_GEOMETRY_H
#define EDIT_SOURCE_GEOMETRY_H

#include <cstdint>
#include <vector>

#include "scene_document.h"

/* The curve's row in each of width columns, as the renderer samples a
 * picture width pixels wide; empty without the memory for it. */
std::vector<int32_t> curve_rows(const SCENE_SOURCE &source, int32_t width);

/* How far (x, y) is from the source's centre line, measured as its radius
 * is: a point's distance from its centre, a line's rows or columns from
 * it, a curve's rows from its row in column x (rows: curve_rows, for a
 * curve). Negative when the source has no place there (a flat level, a
 * curve beyond the picture's columns). */
double centre_distance(const SCENE_SOURCE &source, const std::vector<int32_t> &rows, int64_t x, int64_t y);

/* A rectangle of the picture, its right and bottom edges excluded. */
struct PICTURE_RECT {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};

inline bool rect_empty(const PICTURE_RECT &r) { return r.left >= r.right || r.top >= r.bottom; }

/* The smallest rectangle holding both. */
PICTURE_RECT rect_union(const PICTURE_RECT &a, const PICTURE_RECT &b);

/* The part of a width x height picture where the source may add anything:
 * every pixel outside it is the same with or without the source, to the
 * bit. The whole picture for a flat level, or a reach too large to bound. */
PICTURE_RECT reach_rect(const SCENE_SOURCE &source, int32_t width, int32_t height);

/* The part of a width x height picture where before and after may
 * differ: the reach of every source in the run between their longest
 * common start and end (by value), before and after. Sources that only
 * changed places change the sums' rounding where both reach, which lies
 * within it too. Empty when they are the same. */
PICTURE_RECT changed_rect(const std::vector<SCENE_SOURCE> &before, const std::vector<SCENE_SOURCE> &after,
                          int32_t width, int32_t height);

#endif
