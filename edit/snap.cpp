/*
 * Snapping: the targets of each axis gathered, then the nearest within
 * reach taken; of equals, the first found (the picture's own lines before
 * the sources').
 */
#include "snap.h"

#include <algorithm>
#include <cstdlib>

namespace {

/* The picture's own lines along an axis of size pixels: its first and
 * last, its middle and its thirds. */
void picture_lines(int64_t size, std::vector<int64_t> *targets) {
  targets->insert(targets->end(), {0, size - 1, size / 2, size / 3, 2 * size / 3});
}

/* The nearest target within reach of *v, if any: *v moves onto it. */
bool settle(const std::vector<int64_t> &targets, int64_t reach, int64_t *v) {
  int64_t best = 0, best_distance = reach + 1;
  for (int64_t t : targets) {
    const int64_t d = std::llabs(t - *v);
    if (d < best_distance) {
      best = t;
      best_distance = d;
    }
  }
  if (best_distance > reach) return false;
  *v = best;
  return true;
}

}  // namespace

void snap_place(const std::vector<SCENE_SOURCE> &sources, int32_t width, int32_t height, double scale,
                const std::vector<int32_t> &moving, bool across, bool down, int64_t *x, int64_t *y, SNAP_GUIDE *guide) {
  const int64_t reach = static_cast<int64_t>(SNAP_REACH * scale);
  std::vector<int64_t> columns, rows;
  picture_lines(width, &columns);
  picture_lines(height, &rows);
  for (size_t i = 0; i < sources.size(); i++) {
    if (std::binary_search(moving.begin(), moving.end(), static_cast<int32_t>(i))) continue;
    const SCENE_SOURCE &s = sources[i];
    if (s.shape == SHAPE_POINT || s.shape == SHAPE_VLINE) columns.push_back(s.x);
    if (s.shape == SHAPE_POINT || s.shape == SHAPE_HLINE) rows.push_back(s.y);
    if (s.shape == SHAPE_CURVE) {
      columns.push_back(s.x_offset);
      rows.push_back(s.y_offset);
    }
  }
  *guide = SNAP_GUIDE();
  if (across && settle(columns, reach, x)) {
    guide->vertical = true;
    guide->x = *x;
  }
  if (down && settle(rows, reach, y)) {
    guide->horizontal = true;
    guide->y = *y;
  }
}

int32_t snap_radius(int32_t radius) {
  const int64_t tens = (static_cast<int64_t>(radius) + 5) / 10 * 10;
  return static_cast<int32_t>(std::min<int64_t>(tens, INT32_MAX / 10 * 10));
}
