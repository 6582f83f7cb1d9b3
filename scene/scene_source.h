/*
 * A gradient source as a scene file gives it: the one record the loader
 * fills, the editor changes, and the engine's list is built from.
 */
#ifndef SCENE_SCENE_SOURCE_H
#define SCENE_SCENE_SOURCE_H

#include <cstdint>
#include <vector>

#include "gradient.h"
#include "scene_motion.h"

struct SCENE_SOURCE {
  int32_t shape = SHAPE_POINT;
  int32_t blend = BLEND_ADD;
  float strength = 1.0f;
  float falloff = 1.0f;
  int32_t x = 0;     /* point, vline: the column */
  int32_t y = 0;     /* point, hline: the row */
  int32_t level = 0; /* flat: 0 to 100 */
  int32_t r = 255, g = 255, b = 255;
  int32_t radius = 0;
  std::vector<double> coefficients; /* curve: highest power first */
  int32_t scale = 1, x_offset = 0, y_offset = 0;
  int32_t origin = -1;               /* which of the file's sources this is (from 0), or -1 for a new one */
  std::vector<SCENE_MOTION> motions; /* its animate table: the keys that move, in the file's order */
};

/* The source at time t (0 <= t < duration) of a loop of duration seconds:
 * each moving key's value rounded to its type (an integer to the nearest,
 * ties away from zero; a float to the nearest float) and held within its
 * range. Without motions, the source itself. */
SCENE_SOURCE scene_source_at(const SCENE_SOURCE &source, double t, double duration);

/* The same into values, which takes the source's every value but its
 * curve's coefficients and its motions (left as they were): no memory is
 * taken. */
void scene_source_values_at(const SCENE_SOURCE &source, double t, double duration, SCENE_SOURCE *values);

/* Two sources with the same values in every key their shape reads, and
 * the same motions (the origin aside): they give the same text and the
 * same pictures. */
bool scene_source_equal(const SCENE_SOURCE &a, const SCENE_SOURCE &b);

/* Hands the sources to the engine, the first the oldest, into list (which
 * must hold no sources), as a program calling gradient_list_add would.
 * Returns 0, or -1 when memory runs out (the list then empty). */
int32_t scene_sources_list(const std::vector<SCENE_SOURCE> &sources, GRADIENT_LIST *list);

#endif
