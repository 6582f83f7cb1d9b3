/*
 * The renderer: for every pixel, each source's distance, range test and
 * falloff factor, the channel sums in single precision, one makecol and one
 * putpixel. Rows top to bottom, columns left to right; while the escape key
 * is down the rest of each row is skipped.
 */
#include <allegro.h>

#include <cmath>

#include "gradient.h"
#include "saturate.h"

float gradient_distance(int32_t column, int32_t row, const GRADIENT_SOURCE *source) {
  switch (source->shape) {
    case SHAPE_FLAT:
      return static_cast<float>(distance_int64(source->x, 0));
    case SHAPE_POINT: {
      double dx = static_cast<float>(static_cast<int64_t>(source->x) - column);
      double dy = static_cast<float>(static_cast<int64_t>(source->y) - row);
      return static_cast<float>(std::sqrt(dx * dx + dy * dy));
    }
    case SHAPE_HLINE:
      return static_cast<float>(distance_int64(source->y, row));
    case SHAPE_VLINE:
      return static_cast<float>(distance_int64(source->x, column));
    case SHAPE_CURVE: {
      const GRADIENT_CURVE *curve = source->curve;
      if (!curve || !curve->table || column < 0 || column >= curve->width) return 0.0f;
      return static_cast<float>(distance_int64(curve->table[column], row));
    }
    default:
      return 0.0f;
  }
}

/* Brings every curve of the list to the bitmap's width and samples it. */
static void prepare_curves(GRADIENT_LIST *list, int32_t width) {
  GRADIENT_SOURCE *source = list->head;
  for (int32_t i = 0; i < list->count && source; i++, source = source->next) {
    if (source->curve && source->curve->width != width) curve_set_width(source->curve, width);
    curve_update(source->curve);
  }
}

/* The source's factor at distance d, or 0 when out of range. A factor of 0
 * leaves every sum exactly as it was, as an out-of-range source must. */
static float source_factor(const GRADIENT_SOURCE *source, float d) {
  if (source->radius == 0 || !(static_cast<double>(d) <= source->radius)) return 0.0f;
  double ratio = static_cast<double>(d) / source->radius;
  double p = std::pow(ratio, static_cast<double>(source->falloff));
  return static_cast<float>((1.0 - p) * static_cast<double>(source->strength));
}

struct CHANNEL_SUMS {
  float r, g, b;
};

static void blend_source(CHANNEL_SUMS *sums, const GRADIENT_SOURCE *source, float factor) {
  double f = factor;
  if (source->blend == BLEND_ADD) {
    sums->r = static_cast<float>(source->r * f + sums->r);
    sums->g = static_cast<float>(source->g * f + sums->g);
    sums->b = static_cast<float>(source->b * f + sums->b);
  } else if (source->blend == BLEND_SUBTRACT) {
    sums->r = static_cast<float>(sums->r - source->r * f);
    sums->g = static_cast<float>(sums->g - source->g * f);
    sums->b = static_cast<float>(sums->b - source->b * f);
  }
}

/* Truncation toward zero, then the clamp to 0..255; NaN gives 0. */
static int channel_value(float sum) {
  if (sum >= 255.0f) return 255;
  if (sum > 0.0f) return static_cast<int>(sum);
  return 0;
}

static int pixel_colour(const GRADIENT_LIST *list, int32_t column, int32_t row) {
  CHANNEL_SUMS sums = {0.0f, 0.0f, 0.0f};
  const GRADIENT_SOURCE *source = list->head;
  for (int32_t i = 0; i < list->count && source; i++, source = source->next) {
    float factor = source_factor(source, gradient_distance(column, row, source));
    if (factor != 0.0f) blend_source(&sums, source, factor);
  }
  return makecol(channel_value(sums.r), channel_value(sums.g), channel_value(sums.b));
}

void gradient_render(BITMAP *bitmap, GRADIENT_LIST *list) {
  if (!bitmap || !list) return;
  const int32_t width = bitmap->w;
  const int32_t height = bitmap->h;
  prepare_curves(list, width);
  for (int32_t row = 0; row < height; row++) {
    for (int32_t column = 0; column < width; column++) {
      putpixel(bitmap, column, row, pixel_colour(list, column, row));
      if (key[KEY_ESC]) break;
    }
  }
}
