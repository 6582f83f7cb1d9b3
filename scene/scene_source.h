/*
 * A gradient source as a scene file gives it: the one record the loader
 * fills, the editor changes, and the engine's list is built from.
 */
#ifndef SCENE_SCENE_SOURCE_H
#define SCENE_SCENE_SOURCE_H

#include <cstdint>
#include <vector>

#include "gradient.h"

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
  int32_t origin = -1; /* which of the file's sources this is (from 0), or -1 for a new one */
};

/* Two sources with the same values in every key their shape reads (the
 * origin aside): they give the same text and the same picture. */
bool scene_source_equal(const SCENE_SOURCE &a, const SCENE_SOURCE &b);

/* Hands the sources to the engine, the first the oldest, into list (which
 * must hold no sources), as a program calling gradient_list_add would.
 * Returns 0, or -1 when memory runs out (the list then empty). */
int32_t scene_sources_list(const std::vector<SCENE_SOURCE> &sources, GRADIENT_LIST *list);

#endif
