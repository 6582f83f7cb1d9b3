/*
 * Source geometry. The engine adds a source to a pixel only when the
 * pixel's distance, rounded to single precision, is at most the radius;
 * a distance is never less than the rows or columns between the pixel and
 * the centre line, and single precision holds every whole number up to
 * 2^24 exactly, so the pixels more than the radius away along either axis
 * are left alone while the radius is below that.
 */
#include "source_geometry.h"

#include <algorithm>
#include <cmath>

#include "gradient.h"

/* Radii up to this bound their reach exactly (see above). */
#define BOUNDED_RADIUS (1 << 23)

std::vector<int32_t> curve_rows(const SCENE_SOURCE &source, int32_t width) {
  std::vector<int32_t> rows;
  GRADIENT_CURVE *curve = curve_create_array(static_cast<int32_t>(source.coefficients.size()) - 1, source.scale,
                                             source.x_offset, source.y_offset, source.coefficients.data());
  curve_set_width(curve, width);
  if (curve && curve_update(curve) == 0 && curve->table) rows.assign(curve->table, curve->table + width);
  curve_destroy(curve);
  return rows;
}

double centre_distance(const SCENE_SOURCE &source, const std::vector<int32_t> &rows, int64_t x, int64_t y) {
  switch (source.shape) {
    case SHAPE_POINT: {
      const double dx = static_cast<double>(x) - source.x, dy = static_cast<double>(y) - source.y;
      return std::sqrt(dx * dx + dy * dy);
    }
    case SHAPE_HLINE:
      return std::fabs(static_cast<double>(y) - source.y);
    case SHAPE_VLINE:
      return std::fabs(static_cast<double>(x) - source.x);
    case SHAPE_CURVE:
      if (x < 0 || static_cast<uint64_t>(x) >= rows.size()) return -1.0;
      return std::fabs(static_cast<double>(y) - rows[static_cast<size_t>(x)]);
    default:
      return -1.0;
  }
}

PICTURE_RECT rect_union(const PICTURE_RECT &a, const PICTURE_RECT &b) {
  if (rect_empty(a)) return b;
  if (rect_empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

PICTURE_RECT reach_rect(const SCENE_SOURCE &source, int32_t width, int32_t height) {
  const PICTURE_RECT whole{0, 0, width, height};
  const int64_t r = source.radius;
  if (source.shape == SHAPE_FLAT || r >= BOUNDED_RADIUS) return whole;
  PICTURE_RECT reach = whole;
  switch (source.shape) {
    case SHAPE_POINT:
      reach = {int64_t{source.x} - r, int64_t{source.y} - r, int64_t{source.x} + r + 1, int64_t{source.y} + r + 1};
      break;
    case SHAPE_HLINE:
      reach = {0, int64_t{source.y} - r, width, int64_t{source.y} + r + 1};
      break;
    case SHAPE_VLINE:
      reach = {int64_t{source.x} - r, 0, int64_t{source.x} + r + 1, height};
      break;
    case SHAPE_CURVE: {
      const std::vector<int32_t> rows = curve_rows(source, width);
      if (rows.empty()) return whole;
      const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
      reach = {0, int64_t{*low} - r, width, int64_t{*high} + r + 1};
      break;
    }
    default:
      break;
  }
  /* Within the picture. */
  reach.left = std::max<int64_t>(reach.left, 0);
  reach.top = std::max<int64_t>(reach.top, 0);
  reach.right = std::min<int64_t>(reach.right, width);
  reach.bottom = std::min<int64_t>(reach.bottom, height);
  if (rect_empty(reach)) return PICTURE_RECT{};
  return reach;
}

PICTURE_RECT changed_rect(const std::vector<SCENE_SOURCE> &before, const std::vector<SCENE_SOURCE> &after,
                          int32_t width, int32_t height) {
  const size_t most = std::min(before.size(), after.size());
  size_t start = 0;
  while (start < most && scene_source_equal(before[start], after[start])) start++;
  size_t end = 0;
  while (end < most - start && scene_source_equal(before[before.size() - 1 - end], after[after.size() - 1 - end]))
    end++;
  PICTURE_RECT changed;
  for (size_t i = start; i < before.size() - end; i++)
    changed = rect_union(changed, reach_rect(before[i], width, height));
  for (size_t i = start; i < after.size() - end; i++)
    changed = rect_union(changed, reach_rect(after[i], width, height));
  return changed;
}
