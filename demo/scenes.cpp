/*
 * The example scenes' sources, row by row in the order they are added.
 */
#include "scenes.h"

const LATER_EXAMPLE later_examples[EXAMPLE_COUNT - 1] = {
    {1.0f, 1.0f, 1}, /* example 2 */
    {5.0f, 1.0f, 1}, /* example 3: a brighter point */
    {1.0f, 5.0f, 0}, /* example 4: a wider point, and the last */
};

/* 240 - 320 * ((column - 320) / 320)^3: through the centre, below the
 * bottom edge on the left, above the top edge on the right. */
static GRADIENT_CURVE *create_cubic(void) { return curve_create(3, 320, 320, 240, -1.0, 0.0, 0.0, 0.0); }

/* A curve the list could not take would belong to no one: release it. */
static void add_curve_source(GRADIENT_LIST *list, int32_t blend, int32_t r, int32_t g, int32_t b, int32_t radius,
                             GRADIENT_CURVE *curve) {
  if (gradient_list_add(list, SHAPE_CURVE, blend, 1.0f, 1.0f, 0, 0, r, g, b, radius, curve) != 0) curve_destroy(curve);
}

void add_first_example(GRADIENT_LIST *list) {
  gradient_list_add(list, SHAPE_POINT, BLEND_ADD, 1.0f, 1.0f, 0, 0, 200, 200, 0, 500, nullptr);
  gradient_list_add(list, SHAPE_POINT, BLEND_ADD, 1.0f, 1.0f, 639, 479, 0, 200, 0, 500, nullptr);
  gradient_list_add(list, SHAPE_POINT, BLEND_ADD, 1.0f, 1.0f, 320, 240, 0, 0, 200, 500, nullptr);
  gradient_list_add(list, SHAPE_FLAT, BLEND_ADD, 1.0f, 1.0f, 40, 0, 255, 255, 255, 0, nullptr);
  add_curve_source(list, BLEND_ADD, 255, 200, 0, 200, create_cubic());
  add_curve_source(list, BLEND_SUBTRACT, 0, 255, 128, 100, create_cubic());
}

void add_later_example(GRADIENT_LIST *list, float strength, float falloff) {
  gradient_list_add(list, SHAPE_HLINE, BLEND_ADD, 1.0f, 1.0f, 0, 0, 0, 0, 128, 480, nullptr);
  gradient_list_add(list, SHAPE_POINT, BLEND_ADD, strength, falloff, 320, 240, 255, 255, 255, 300, nullptr);
}

void add_example(GRADIENT_LIST *list, int number) {
  if (number == 1) {
    add_first_example(list);
  } else if (number >= 2 && number <= EXAMPLE_COUNT) {
    const LATER_EXAMPLE *example = &later_examples[number - 2];
    add_later_example(list, example->strength, example->falloff);
  }
}
