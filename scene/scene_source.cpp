/*
 * Source records: compared as the file and the picture see them, and
 * handed to the engine, which keeps a flat level where a point keeps its
 * column.
 */
#include "scene_source.h"

#include <cstring>

#include "scene_schema.h"

static bool same_bits(float a, float b) { return memcmp(&a, &b, sizeof a) == 0; }

bool scene_source_equal(const SCENE_SOURCE &a, const SCENE_SOURCE &b) {
  if (a.shape != b.shape || a.blend != b.blend || !same_bits(a.strength, b.strength) ||
      !same_bits(a.falloff, b.falloff) || a.r != b.r || a.g != b.g || a.b != b.b)
    return false;
  /* Only what the shape reads: the rest is never written nor drawn. */
  const int32_t shape = a.shape;
  return (!scene_shape_reads(shape, "x") || a.x == b.x) && (!scene_shape_reads(shape, "y") || a.y == b.y) &&
         (!scene_shape_reads(shape, "level") || a.level == b.level) &&
         (!scene_shape_reads(shape, "radius") || a.radius == b.radius) &&
         (shape != SHAPE_CURVE || (a.coefficients == b.coefficients && a.scale == b.scale && a.x_offset == b.x_offset &&
                                   a.y_offset == b.y_offset));
}

int32_t scene_sources_list(const std::vector<SCENE_SOURCE> &sources, GRADIENT_LIST *list) {
  gradient_list_init(list);
  for (const SCENE_SOURCE &s : sources) {
    GRADIENT_CURVE *curve = nullptr;
    if (s.shape == SHAPE_CURVE) {
      curve = curve_create_array(static_cast<int32_t>(s.coefficients.size()) - 1, s.scale, s.x_offset, s.y_offset,
                                 s.coefficients.data());
      if (!curve) {
        gradient_list_clear(list);
        return -1;
      }
    }
    const int32_t x = s.shape == SHAPE_FLAT ? s.level : s.x;
    if (gradient_list_add(list, s.shape, s.blend, s.strength, s.falloff, x, s.y, s.r, s.g, s.b, s.radius, curve) != 0) {
      curve_destroy(curve);
      gradient_list_clear(list);
      return -1;
    }
  }
  return 0;
}
