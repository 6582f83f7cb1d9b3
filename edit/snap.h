/*
 * Snapping, while a drag holds ctrl: a place settles on the picture's
 * edges, centre and thirds, or on other sources' centres, rows and
 * columns, when it comes within SNAP_REACH window pixels of one; a radius on a
 * whole ten.
 */
#ifndef EDIT_SNAP_H
#define EDIT_SNAP_H

#include <cstdint>
#include <vector>

#include "scene_document.h"

#define SNAP_REACH 8

/* The lines a place snapped to, to be shown while the drag lasts: a
 * column (when vertical) and a row (when horizontal). */
struct SNAP_GUIDE {
  bool vertical = false, horizontal = false;
  int64_t x = 0, y = 0;
};

/* Moves *x (when across) and *y (when down), a dragged source's place,
 * onto the nearest target within SNAP_REACH window pixels on that axis,
 * in a width x height picture shown with scale picture pixels to a window
 * pixel; the sources in moving (indices, in file order) are no targets.
 * Says which lines it snapped to in *guide. */
void snap_place(const std::vector<SCENE_SOURCE> &sources, int32_t width, int32_t height, double scale,
                const std::vector<int32_t> &moving, bool across, bool down, int64_t *x, int64_t *y, SNAP_GUIDE *guide);

/* A radius on the nearest whole ten. */
int32_t snap_radius(int32_t radius);

#endif
