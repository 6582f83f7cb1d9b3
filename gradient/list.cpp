/*
 * The list of a picture's sources: newest first, each source owning its
 * curve. Adding is constant time; clearing releases everything.
 */
#include <cstdlib>

#include "gradient.h"
#include "saturate.h"

// Start with this before adding, since gradient_list_add reads head and count. It frees nothing,
// so a list that still holds sources goes through gradient_list_clear instead.
int32_t gradient_list_init(GRADIENT_LIST *list) {
  if (!list) return -1;
  list->count = 0;
  list->head = nullptr;
  return 0;
}

/* A flat source's level (0..100 percent) becomes its constant distance
 * against a radius of 100; a level out of range contributes nothing. */
static int32_t flat_distance(int32_t level) { return level >= 0 && level <= 100 ? 100 - level : 100; }

// Fills in the values but leaves curve and next alone, so a source already in a list keeps its
// place and its curve.
int32_t gradient_source_set(GRADIENT_SOURCE *source, int32_t shape, int32_t blend, float strength, float falloff,
                            int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t radius) {
  if (!source) return -1;
  source->shape = shape;
  source->blend = blend;
  source->strength = strength;
  source->falloff = falloff;
  // For a flat source x arrives as a level and is stored as a distance: level 30 becomes 70, which
  // against radius 100 is a ratio of 0.7.
  source->x = shape == SHAPE_FLAT ? flat_distance(x) : x;
  source->y = y;
  source->r = r;
  source->g = g;
  source->b = b;
  /* |INT32_MIN| does not fit: it saturates to INT32_MAX. */
  source->radius = shape == SHAPE_FLAT ? 100 : saturate_int32(distance_int64(radius, 0));
  return 0;
}

// On success the list owns the curve, which may be null. On -1 nothing has been linked and the
// curve is still the caller's.
int32_t gradient_list_add(GRADIENT_LIST *list, int32_t shape, int32_t blend, float strength, float falloff, int32_t x,
                          int32_t y, int32_t r, int32_t g, int32_t b, int32_t radius, GRADIENT_CURVE *curve) {
  if (!list) return -1;
  auto *source = static_cast<GRADIENT_SOURCE *>(malloc(sizeof(GRADIENT_SOURCE)));
  if (!source) return -1;
  gradient_source_set(source, shape, blend, strength, falloff, x, y, r, g, b, radius);
  source->curve = curve;
  source->next = list->head;
  list->head = source;
  list->count++;
  return 0;
}

// The values pass through gradient_source_set again, so a flat source's x is read here as a level,
// not as a stored distance. The curve pointer itself is handed on, and since clearing destroys
// each source's curve, no two listed sources may share one.
int32_t gradient_list_add_source(GRADIENT_LIST *list, const GRADIENT_SOURCE *source) {
  if (!source) return -1;
  return gradient_list_add(list, source->shape, source->blend, source->strength, source->falloff, source->x, source->y,
                           source->r, source->g, source->b, source->radius, source->curve);
}

int32_t gradient_source_set_values(GRADIENT_SOURCE *source, const GRADIENT_SOURCE *values) {
  if (!values) return -1;
  return gradient_source_set(source, values->shape, values->blend, values->strength, values->falloff, values->x,
                             values->y, values->r, values->g, values->b, values->radius);
}

int32_t gradient_list_clear(GRADIENT_LIST *list) {
  if (!list) return -1;
  GRADIENT_SOURCE *source = list->head;
  while (source) {
    // Read before the free, because the link lives inside the source being released.
    GRADIENT_SOURCE *next = source->next;
    curve_destroy(source->curve);
    source->curve = nullptr;
    free(source);
    source = next;
  }
  list->count = 0;
  list->head = nullptr;
  return 0;
}
