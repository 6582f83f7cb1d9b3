/*
 * The reference renderer, written from the rendering rules alone.
 */
#include "reference_render.h"

#include <allegro.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "power.h"

namespace {

// The range is tested before the cast because converting a floating value outside int32_t is
// undefined. NaN is asked for by name, as both comparisons would be false for it, and it goes to
// the top of the range with the large values.
int32_t clamp_to_int32(long double value) {
  if (std::isnan(value) || value >= 2147483647.0L) return INT32_MAX;
  if (value <= -2147483648.0L) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The two column arguments differ: index is the bitmap's column and picks the table entry, while
// column and row are picture coordinates, which in a shifted view may lie far outside the bitmap.
float reference_distance(const GRADIENT_SOURCE *s, const std::vector<int32_t> &table, int index, long long column,
                         long long row) {
  switch (s->shape) {
    case SHAPE_FLAT:
      return static_cast<float>(std::llabs(static_cast<long long>(s->x)));
    case SHAPE_POINT: {
      // The subtraction is done in long long so that it cannot wrap for a source near the ends of
      // int32_t; only the difference is rounded to float.
      float dx = static_cast<float>(static_cast<long long>(s->x) - column);
      float dy = static_cast<float>(static_cast<long long>(s->y) - row);
      // The product of two floats fits a double exactly, so rounding enters only at the sum, the
      // root and the final float.
      double dx2 = static_cast<double>(dx) * static_cast<double>(dx);
      double dy2 = static_cast<double>(dy) * static_cast<double>(dy);
      return static_cast<float>(std::sqrt(dx2 + dy2));
    }
    case SHAPE_HLINE:
      return static_cast<float>(std::llabs(static_cast<long long>(s->y) - row));
    case SHAPE_VLINE:
      return static_cast<float>(std::llabs(static_cast<long long>(s->x) - column));
    case SHAPE_CURVE:
      if (table.empty()) return 0.0f;
      return static_cast<float>(std::llabs(static_cast<long long>(table[static_cast<size_t>(index)]) - row));
    default:
      return 0.0f;
  }
}

// Truncates toward zero before the bounds are tested: 99.9 gives 99, and -0.5 gives 0.
int channel(float sum) {
  if (std::isnan(sum)) return 0;
  double truncated = std::trunc(static_cast<double>(sum));
  if (truncated < 0) return 0;
  if (truncated > 255) return 255;
  return static_cast<int>(truncated);
}

}  // namespace

int reference_curve_row(const GRADIENT_CURVE *curve, long long column) {
  double d = static_cast<double>(column - curve->x_offset);
  float t = static_cast<float>(d / static_cast<double>(curve->scale));
  float c;
  if (curve->degree == 0) {
    c = static_cast<float>(curve->coef[0]);
  } else {
    // Horner's scheme from the highest coefficient down, rounded to float after each step; the
    // order and the roundings decide the row. With scale 320, x_offset 320 and column 480, t is
    // 0.5; if coef[3] is -1 and the rest are 0, c goes -0.5, -0.25, -0.125.
    c = static_cast<float>(static_cast<double>(t) * curve->coef[curve->degree]);
    for (int j = curve->degree - 1; j >= 1; j--) {
      double sum = static_cast<double>(c) + curve->coef[j];
      c = static_cast<float>(sum * static_cast<double>(t));
    }
    c = static_cast<float>(static_cast<double>(c) + curve->coef[0]);
  }
  // Truncated before the offset is added: a product of -0.5 under a y_offset of 240 gives row 240,
  // where truncating the sum would give 239.
  long double v = std::trunc(static_cast<long double>(static_cast<double>(curve->scale) * static_cast<double>(c)));
  if (std::isnan(v)) v = INFINITY;
  return clamp_to_int32(static_cast<long double>(curve->y_offset) + v);
}

void reference_render(BITMAP *bitmap, const GRADIENT_LIST *list) { reference_render_view(bitmap, list, 0, 0); }

void reference_render_view(BITMAP *bitmap, const GRADIENT_LIST *list, long long left, long long top) {
  const int w = bitmap->w;
  const int h = bitmap->h;
  std::vector<const GRADIENT_SOURCE *> sources;
  for (const GRADIENT_SOURCE *s = list->head; s; s = s->next) sources.push_back(s);
  std::vector<std::vector<int32_t>> tables(sources.size());
  // One table for each source, at the same index; a source without a curve keeps an empty one.
  for (size_t i = 0; i < sources.size(); i++)
    if (sources[i]->curve)
      for (int i_column = 0; i_column < w; i_column++)
        tables[i].push_back(reference_curve_row(sources[i]->curve, left + i_column));

  for (int row = 0; row < h; row++) {
    for (int column = 0; column < w; column++) {
      float sum[3] = {0.0f, 0.0f, 0.0f};
      for (size_t i = 0; i < sources.size(); i++) {
        const GRADIENT_SOURCE *s = sources[i];
        float d = reference_distance(s, tables[i], column, left + column, top + row);
        // A distance equal to the radius is still in range but has ratio 1 and so factor 0. The
        // test for radius 0 keeps the division below from dividing by zero.
        if (!(static_cast<double>(d) <= static_cast<double>(s->radius) && s->radius != 0)) continue;
        double ratio = static_cast<double>(d) / static_cast<double>(s->radius);
        double p = gradient_pow(ratio, static_cast<double>(s->falloff));
        float factor = static_cast<float>((1.0 - p) * static_cast<double>(s->strength));
        const int channels[3] = {s->r, s->g, s->b};
        for (int k = 0; k < 3; k++) {
          double scaled = static_cast<double>(channels[k]) * static_cast<double>(factor);
          // The sums stay unclamped between sources, so a subtraction may go below 0 and a later
          // addition bring it back. Each step rounds to float, so the list's order matters.
          if (s->blend == BLEND_ADD) sum[k] = static_cast<float>(scaled + static_cast<double>(sum[k]));
          if (s->blend == BLEND_SUBTRACT) sum[k] = static_cast<float>(static_cast<double>(sum[k]) - scaled);
        }
      }
      putpixel(bitmap, column, row, makecol(channel(sum[0]), channel(sum[1]), channel(sum[2])));
      if (key[KEY_ESC]) break;
    }
  }
}
