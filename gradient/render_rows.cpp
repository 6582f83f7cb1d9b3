/*
 * The row-by-row render path. For each row, every source's factor is
 * computed for the whole row first, in plain loops the compiler can
 * vectorise; then each pixel sums those factors in list order, exactly as
 * the pixel-by-pixel path does, and is written at once.
 *
 * What does not depend on the pixel is done once: a flat source's factor
 * for the whole picture, a vertical line's per column, a horizontal line's
 * per row, a point's squared column offsets per call. A falloff of 1 needs
 * no pow (it returns the base exactly), nor does a falloff of 0 (it returns
 * 1). A point's row is symmetric about its column, so pow is taken once per
 * distance from it.
 */
#include <allegro.h>

#include <cmath>
#include <cstdlib>

#include "factor.h"
#include "gradient.h"
#include "render_paths.h"
#include "saturate.h"

namespace {

/* How a source's row of factors comes about. */
enum FACTOR_KIND {
  FACTORS_FIXED, /* the same in every row: computed once per call */
  FACTORS_POINT,
  FACTORS_HLINE,
  FACTORS_CURVE,
};

struct ROW_SOURCE {
  const GRADIENT_SOURCE *source;
  FACTOR_KIND kind;
  double r, g, b; /* negated for a subtracting source */
  float *factor;  /* the factor of each column in the current row */
  double *dx2;    /* FACTORS_POINT: squared column offsets */
};

/* A source that can change a pixel: one that blends, with a radius that
 * some distance can reach. */
bool contributes(const GRADIENT_SOURCE *source) { return blends(source) && source->radius > 0; }

FACTOR_KIND kind_of(const GRADIENT_SOURCE *source, int32_t width) {
  switch (source->shape) {
    case SHAPE_POINT:
      return FACTORS_POINT;
    case SHAPE_HLINE:
      return FACTORS_HLINE;
    case SHAPE_CURVE:
      if (source->curve && source->curve->table && source->curve->width == width) return FACTORS_CURVE;
      return FACTORS_FIXED;
    default:
      return FACTORS_FIXED;
  }
}

/* The factor at distance d; 0, which changes no sum, out of range. */
float factor_at(const GRADIENT_SOURCE *source, float d) {
  if (!in_range(d, source->radius)) return 0.0f;
  return falloff_factor(d, source->radius, source->falloff, source->strength);
}

/* Factors from a row of distances, falloff 1 and a finite strength, in a
 * loop the compiler vectorises. Out of range, the factor is multiplied by 0:
 * with a finite strength that gives a zero, which leaves every sum exactly
 * as skipping the source would. In range, the multiplication by 1 is exact. */
void linear_factors(float *__restrict factor, const float *__restrict d, int32_t width, int32_t radius,
                    float strength) {
  const double r = radius;
  const double s = strength;
  for (int32_t c = 0; c < width; c++) {
    double dc = d[c];
    double in_range = dc <= r ? 1.0 : 0.0;
    factor[c] = static_cast<float>((1.0 - dc / r) * s * in_range);
  }
}

/* Factors from a row of distances, any falloff: pow only where in range. */
void general_factors(float *factor, const float *d, int32_t width, const GRADIENT_SOURCE *source) {
  for (int32_t c = 0; c < width; c++) factor[c] = factor_at(source, d[c]);
}

bool is_linear(const GRADIENT_SOURCE *source) { return source->falloff == 1.0f && std::isfinite(source->strength); }

void factors_from_distances(float *factor, const float *d, int32_t width, const GRADIENT_SOURCE *source) {
  if (is_linear(source))
    linear_factors(factor, d, width, source->radius, source->strength);
  else
    general_factors(factor, d, width, source);
}

/* __builtin_sqrt: the library's headers hide std::sqrt's built-in nature
 * from the vectoriser. The same correctly rounded square root. */
void point_distances(float *__restrict d, const double *__restrict dx2, double dy2, int32_t width) {
  for (int32_t c = 0; c < width; c++) d[c] = static_cast<float>(__builtin_sqrt(dx2[c] + dy2));
}

/* A point's row is symmetric about its column: a column whose mirror lies
 * to its left takes the mirror's factor, bit for bit the same. */
void point_factors_mirrored(float *factor, const float *d, int32_t width, const GRADIENT_SOURCE *source) {
  for (int32_t c = 0; c < width; c++) {
    int64_t mirror = 2 * static_cast<int64_t>(source->x) - c;
    factor[c] = mirror >= 0 && mirror < c ? factor[mirror] : factor_at(source, d[c]);
  }
}

void curve_distances(float *__restrict d, const int32_t *__restrict table, int32_t row, int32_t width) {
  const double y = row;
  for (int32_t c = 0; c < width; c++) d[c] = static_cast<float>(__builtin_fabs(table[c] - y));
}

void fill(float *factor, int32_t width, float value) {
  for (int32_t c = 0; c < width; c++) factor[c] = value;
}

void fixed_factors(ROW_SOURCE *rs, int32_t width) {
  const GRADIENT_SOURCE *source = rs->source;
  if (source->shape == SHAPE_VLINE) {
    for (int32_t c = 0; c < width; c++) rs->factor[c] = factor_at(source, gradient_distance(c, 0, source));
  } else {
    /* Flat, unknown shapes, and curves left without a table: one distance
     * everywhere. */
    fill(rs->factor, width, factor_at(source, gradient_distance(0, 0, source)));
  }
}

void row_factors(ROW_SOURCE *rs, int32_t row, int32_t width, float *distances) {
  const GRADIENT_SOURCE *source = rs->source;
  switch (rs->kind) {
    case FACTORS_FIXED:
      break;
    case FACTORS_HLINE:
      fill(rs->factor, width, factor_at(source, gradient_distance(0, row, source)));
      break;
    case FACTORS_POINT: {
      double dy = static_cast<float>(static_cast<int64_t>(source->y) - row);
      point_distances(distances, rs->dx2, dy * dy, width);
      if (is_linear(source))
        linear_factors(rs->factor, distances, width, source->radius, source->strength);
      else
        point_factors_mirrored(rs->factor, distances, width, source);
      break;
    }
    case FACTORS_CURVE:
      curve_distances(distances, source->curve->table, row, width);
      factors_from_distances(rs->factor, distances, width, source);
      break;
  }
}

void sum_and_write_row(BITMAP *bitmap, const ROW_SOURCE *sources, int32_t count, int32_t row, int32_t width) {
  for (int32_t c = 0; c < width; c++) {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    for (int32_t i = 0; i < count; i++) {
      const float f = sources[i].factor[c];
      r = add_scaled(r, sources[i].r, f);
      g = add_scaled(g, sources[i].g, f);
      b = add_scaled(b, sources[i].b, f);
    }
    putpixel(bitmap, c, row, makecol(channel_value(r), channel_value(g), channel_value(b)));
    if (key[KEY_ESC]) return;
  }
}

/* Scratch for `count` sources, `points` of them point sources: their
 * records, a row of factors each, one row of distances, and a row of
 * squared column offsets for each point. */
void *allocate_scratch(int32_t count, int32_t points, int32_t width) {
  size_t w = static_cast<size_t>(width);
  size_t records, factor_rows, offset_rows, total;
  if (__builtin_mul_overflow(static_cast<size_t>(count), sizeof(ROW_SOURCE), &records) ||
      __builtin_mul_overflow(static_cast<size_t>(count) + 1, w * sizeof(float), &factor_rows) ||
      __builtin_mul_overflow(static_cast<size_t>(points), w * sizeof(double), &offset_rows) ||
      __builtin_add_overflow(records, factor_rows, &total) || __builtin_add_overflow(total, offset_rows, &total))
    return nullptr;
  return malloc(total > 0 ? total : 1);
}

}  // namespace

int render_by_rows(BITMAP *bitmap, const GRADIENT_LIST *list, int32_t width, int32_t height) {
  int32_t count = 0, points = 0;
  const GRADIENT_SOURCE *source = list->head;
  for (int32_t i = 0; i < list->count && source; i++, source = source->next) {
    if (!contributes(source)) continue;
    count++;
    if (kind_of(source, width) == FACTORS_POINT) points++;
  }
  if (width <= 0 || height <= 0) return 0;
  void *scratch = allocate_scratch(count, points, width);
  if (!scratch) return -1;

  /* Doubles first, then the records, then the floats: each suitably aligned. */
  const size_t w = static_cast<size_t>(width);
  double *offsets = static_cast<double *>(scratch);
  auto *sources = reinterpret_cast<ROW_SOURCE *>(offsets + static_cast<size_t>(points) * w);
  float *rows = reinterpret_cast<float *>(sources + count);
  float *distances = rows + static_cast<size_t>(count) * w;

  int32_t n = 0;
  source = list->head;
  for (int32_t i = 0; i < list->count && source; i++, source = source->next) {
    if (!contributes(source)) continue;
    ROW_SOURCE *rs = &sources[n];
    const double sign = blend_sign(source);
    rs->source = source;
    rs->kind = kind_of(source, width);
    rs->r = sign * source->r;
    rs->g = sign * source->g;
    rs->b = sign * source->b;
    rs->factor = rows + static_cast<size_t>(n) * w;
    rs->dx2 = nullptr;
    if (rs->kind == FACTORS_POINT) {
      rs->dx2 = offsets;
      offsets += w;
      for (int32_t c = 0; c < width; c++) {
        double dx = static_cast<float>(static_cast<int64_t>(source->x) - c);
        rs->dx2[c] = dx * dx;
      }
    }
    if (rs->kind == FACTORS_FIXED) fixed_factors(rs, width);
    n++;
  }

  for (int32_t row = 0; row < height; row++) {
    for (int32_t i = 0; i < count; i++) row_factors(&sources[i], row, width, distances);
    sum_and_write_row(bitmap, sources, count, row, width);
  }
  free(scratch);
  return 0;
}
