/*
 * Hit testing: which sources a press at a place of the picture takes, and
 * whether it moves one or drags its radius.
 */
#ifndef EDIT_HIT_TEST_H
#define EDIT_HIT_TEST_H

#include <cstdint>
#include <vector>

#include "scene_document.h"

/* How near a press must be to a source's handle (a point's centre, a
 * line's row or column, a curve's rows), and to its ring (the radius from
 * that), in window pixels. */
#define PICK_REACH 8
#define RING_REACH 3

/* What a press does to a source: moves it, or drags its radius. */
enum HIT_PART { HIT_MOVE, HIT_RING };

struct SOURCE_HIT {
  int32_t source; /* its index in file order */
  HIT_PART part;
};

/* Every source under (x, y) of a picture width pixels wide, shown with
 * scale picture pixels to a window pixel, in the order a press takes them:
 * those whose handle is within PICK_REACH (the nearest first), then those
 * whose ring is within RING_REACH (the nearest first),
 * then those whose reach holds the place (the smallest radius first); of
 * equals, the later in the file first, as it is drawn over the earlier.
 * Each source once, at its first. Flat levels have no place. */
std::vector<SOURCE_HIT> hits_at(const std::vector<SCENE_SOURCE> &sources, int32_t width, int64_t x, int64_t y,
                                double scale);

/* The first of hits_at, or -1. */
int32_t pick_source(const std::vector<SCENE_SOURCE> &sources, int32_t width, int64_t x, int64_t y, double scale);

#endif
