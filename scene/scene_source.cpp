/*
 * Source records: compared as the file and the picture see them, and
 * handed to the engine, which keeps a flat level where a point keeps its
 * column.
 */
#include "scene_source.h"

#include <cfloat>
#include <cmath>

#include "number_text.h"
#include "scene_schema.h"

// Compares source records, works out a source's values at a moment of its loop, and builds the
// engine's list from the records. Equality asks the schema what the shape reads, so values left in
// other fields do not count. Evaluation copies the still values first and then lets each motion
// overwrite its target, computed from the source's own value, so reusing the same output for many
// times builds up no error. Building makes a curve object for each curve source and empties the
// list if a step fails.
bool scene_source_equal(const SCENE_SOURCE &a, const SCENE_SOURCE &b) {
  if (a.shape != b.shape || a.blend != b.blend || !scene_same_float(a.strength, b.strength) ||
      !scene_same_float(a.falloff, b.falloff) || a.r != b.r || a.g != b.g || a.b != b.b)
    return false;
  /* Only what the shape reads: the rest is never written nor drawn. */
  const int32_t shape = a.shape;
  // The shapes are known to be equal by now, so one shape answers for both. Two hlines with x 3
  // and x 9 still match, since an hline does not read x.
  return a.motions == b.motions && (!scene_shape_reads(shape, "x") || a.x == b.x) &&
         (!scene_shape_reads(shape, "y") || a.y == b.y) && (!scene_shape_reads(shape, "level") || a.level == b.level) &&
         (!scene_shape_reads(shape, "radius") || a.radius == b.radius) &&
         (shape != SHAPE_CURVE || (a.coefficients == b.coefficients && a.scale == b.scale && a.x_offset == b.x_offset &&
                                   a.y_offset == b.y_offset));
}

namespace {

/* An integer key's value: to the nearest, ties away from zero, held
 * within low..high. */
int32_t whole(double value, double low, double high) {
  // Rounding comes before the limits, and the limits before the cast, because casting a double
  // outside int32_t is undefined. A level of 100.6 rounds to 101 and is held to 100; -2.5 as an x
  // gives -3.
  const double v = std::round(value);
  return static_cast<int32_t>(v < low ? low : v > high ? high : v);
}

/* Within the largest finite float: the value's nearest float. */
float single(double value) {
  const double limit = FLT_MAX;
  return static_cast<float>(value < -limit ? -limit : value > limit ? limit : value);
}

}  // namespace

void scene_source_values_at(const SCENE_SOURCE &source, double t, double duration, SCENE_SOURCE *values) {
  const SCENE_SOURCE &s = source;
  SCENE_SOURCE &v = *values;
  // Copied field by field because assigning the record would copy its two vectors as well. A new
  // plain field in SCENE_SOURCE needs its copy here, or values keeps what it held before.
  v.shape = s.shape, v.blend = s.blend, v.strength = s.strength, v.falloff = s.falloff, v.x = s.x, v.y = s.y;
  v.level = s.level, v.r = s.r, v.g = s.g, v.b = s.b, v.radius = s.radius, v.scale = s.scale;
  v.x_offset = s.x_offset, v.y_offset = s.y_offset, v.origin = s.origin;
  // Bases are read from s and not from v, so motions do not add up; of two with the same target,
  // the later one would win.
  for (const SCENE_MOTION &m : s.motions) {
    auto value = [&](double base, int channel) { return motion_value(m, t, duration, channel, base); };
    switch (m.target) {
      case MOVE_X:
        v.x = whole(value(s.x, 0), INT32_MIN, INT32_MAX);
        break;
      case MOVE_Y:
        v.y = whole(value(s.y, 0), INT32_MIN, INT32_MAX);
        break;
      case MOVE_X_OFFSET:
        v.x_offset = whole(value(s.x_offset, 0), INT32_MIN, INT32_MAX);
        break;
      case MOVE_Y_OFFSET:
        v.y_offset = whole(value(s.y_offset, 0), INT32_MIN, INT32_MAX);
        break;
      case MOVE_RADIUS:
        v.radius = whole(value(s.radius, 0), 0, INT32_MAX);
        break;
      case MOVE_LEVEL:
        v.level = whole(value(s.level, 0), 0, 100);
        break;
      case MOVE_STRENGTH:
        v.strength = single(value(s.strength, 0));
        break;
      case MOVE_FALLOFF:
        v.falloff = single(value(s.falloff, 0));
        break;
      case MOVE_COLOR:
        v.r = whole(value(s.r, 0), 0, 255);
        v.g = whole(value(s.g, 1), 0, 255);
        v.b = whole(value(s.b, 2), 0, 255);
        break;
    }
  }
}

SCENE_SOURCE scene_source_at(const SCENE_SOURCE &source, double t, double duration) {
  // The full copy supplies the coefficients and motions, which the call below does not touch.
  SCENE_SOURCE at = source;
  scene_source_values_at(source, t, duration, &at);
  return at;
}

int32_t scene_sources_list(const std::vector<SCENE_SOURCE> &sources, GRADIENT_LIST *list) {
  gradient_list_init(list);
  for (const SCENE_SOURCE &s : sources) {
    GRADIENT_CURVE *curve = nullptr;
    if (s.shape == SHAPE_CURVE) {
      // The first argument is the highest power, one less than the count: coefficients 1, 0, 0
      // pass 2.
      curve = curve_create_array(static_cast<int32_t>(s.coefficients.size()) - 1, s.scale, s.x_offset, s.y_offset,
                                 s.coefficients.data());
      if (!curve) {
        gradient_list_clear(list);
        return -1;
      }
    }
    const int32_t x = s.shape == SHAPE_FLAT ? s.level : s.x;
    if (gradient_list_add(list, s.shape, s.blend, s.strength, s.falloff, x, s.y, s.r, s.g, s.b, s.radius, curve) != 0) {
      // A curve whose add failed is still this function's to destroy; after a successful add it is
      // left to the list.
      curve_destroy(curve);
      gradient_list_clear(list);
      return -1;
    }
  }
  return 0;
}
