/*
 * Curves: a polynomial over the bitmap's columns, sampled once per column
 * into a table of rows. Horner's scheme holds the running value in single
 * precision between steps; those roundings are part of every picture.
 */
#include <cstdarg>
#include <cstdlib>

#include "gradient.h"
#include "render_paths.h"
#include "saturate.h"

/* A new curve whose coefficient array is still to be filled. */
static GRADIENT_CURVE *curve_allocate(int32_t degree, int32_t scale, int32_t x_offset, int32_t y_offset) {
  if (degree < 0) return nullptr;
  auto *curve = static_cast<GRADIENT_CURVE *>(malloc(sizeof(GRADIENT_CURVE)));
  if (!curve) return nullptr;
  curve->degree = degree;
  curve->coef = static_cast<double *>(malloc(sizeof(double) * (static_cast<size_t>(degree) + 1)));
  if (!curve->coef) {
    free(curve);
    return nullptr;
  }
  curve->scale = scale == 0 ? 1 : scale;
  curve->x_offset = x_offset;
  curve->y_offset = y_offset;
  curve->width = 0;
  curve->table = nullptr;
  curve->dirty = 1;
  return curve;
}

GRADIENT_CURVE *curve_create(int32_t degree, int32_t scale, int32_t x_offset, int32_t y_offset, ...) {
  GRADIENT_CURVE *curve = curve_allocate(degree, scale, x_offset, y_offset);
  if (!curve) return nullptr;
  va_list coefficients;
  va_start(coefficients, y_offset);
  for (int32_t k = degree; k >= 0; k--) curve->coef[k] = va_arg(coefficients, double);
  va_end(coefficients);
  return curve;
}

GRADIENT_CURVE *curve_create_array(int32_t degree, int32_t scale, int32_t x_offset, int32_t y_offset,
                                   const double *coefficients) {
  if (!coefficients) return nullptr;
  GRADIENT_CURVE *curve = curve_allocate(degree, scale, x_offset, y_offset);
  if (!curve) return nullptr;
  for (int32_t k = degree; k >= 0; k--) curve->coef[k] = coefficients[degree - k];
  return curve;
}

void curve_set_width(GRADIENT_CURVE *curve, int32_t width) {
  if (!curve) return;
  curve->width = width;
  curve->dirty = 1;
}

/* The row of the curve at one column. Every operation is in double
 * precision; t and the running value c are rounded to float where stored. */
int32_t curve_row_at(const GRADIENT_CURVE *curve, int64_t column) {
  const double *coef = curve->coef;
  int64_t d = column - curve->x_offset;
  float t = static_cast<float>(static_cast<double>(d) / static_cast<double>(curve->scale));
  float c;
  if (curve->degree == 0) {
    c = static_cast<float>(coef[0]);
  } else {
    c = static_cast<float>(static_cast<double>(t) * coef[curve->degree]);
    for (int32_t j = curve->degree - 1; j >= 1; j--)
      c = static_cast<float>((static_cast<double>(c) + coef[j]) * static_cast<double>(t));
    c = static_cast<float>(static_cast<double>(c) + coef[0]);
  }
  int64_t v = truncate_to_int64_saturated(static_cast<double>(curve->scale) * static_cast<double>(c));
  return saturate_int32(curve->y_offset + v);
}

int32_t curve_update(GRADIENT_CURVE *curve) {
  if (!curve) return -1;
  if (!curve->dirty) return 0;
  free(curve->table);
  curve->table = nullptr;
  if (curve->width < 0) return -1;
  /* One entry at least, so that an empty table is still a table. */
  size_t entries = curve->width > 0 ? static_cast<size_t>(curve->width) : 1;
  auto *table = static_cast<int32_t *>(malloc(sizeof(int32_t) * entries));
  if (!table) return -1;
  for (int32_t column = 0; column < curve->width; column++) table[column] = curve_row_at(curve, column);
  curve->table = table;
  curve->dirty = 0;
  return 0;
}

void curve_destroy(GRADIENT_CURVE *curve) {
  if (!curve) return;
  free(curve->coef);
  free(curve->table);
  free(curve);
}
