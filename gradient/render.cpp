/*
 * The renderer: for every pixel, each source's distance, range test and
 * falloff factor, the channel sums in single precision, one makecol and one
 * putpixel (into a caller's buffer, the pixel format's bytes). Rows top
 * to bottom, columns left to right; once the cancel function says so (for
 * a bitmap by default, while the escape key is down) the rest of each row
 * is skipped.
 *
 * This file holds the distance of each shape, the curves' preparation, the
 * plain pixel-by-pixel path, the cancel function, the rows shared among
 * threads and the entry point for a caller's buffer; it knows nothing of
 * Allegro (render_bitmap.cpp holds the bitmaps' entry points).
 */
#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "factor.h"
#include "gradient.h"
#include "pixel_target.h"
#include "render_paths.h"
#include "saturate.h"

float source_distance(const GRADIENT_SOURCE *source, int64_t column, int64_t row, const PICTURE_ORIGIN *origin) {
  switch (source->shape) {
    case SHAPE_FLAT:
      return static_cast<float>(distance_int64(source->x, 0));
    case SHAPE_POINT: {
      double dx = static_cast<float>(source->x - column);
      double dy = static_cast<float>(source->y - row);
      return static_cast<float>(std::sqrt(dx * dx + dy * dy));
    }
    case SHAPE_HLINE:
      return static_cast<float>(distance_int64(source->y, row));
    case SHAPE_VLINE:
      return static_cast<float>(distance_int64(source->x, column));
    case SHAPE_CURVE: {
      const GRADIENT_CURVE *curve = source->curve;
      if (curve && origin && origin->own_curve_rows)
        return static_cast<float>(distance_int64(curve_row_at(curve, column), row));
      if (!curve || !curve->table || column < 0 || column >= curve->width) return 0.0f;
      return static_cast<float>(distance_int64(curve->table[column], row));
    }
    default:
      return 0.0f;
  }
}

float gradient_distance(int32_t column, int32_t row, const GRADIENT_SOURCE *source) {
  return source_distance(source, column, row, nullptr);
}

void prepare_curves(GRADIENT_LIST *list, int32_t width) {
  GRADIENT_SOURCE *source = list->head;
  for (int32_t i = 0; i < list->count && source; i++, source = source->next) {
    if (source->curve && source->curve->width != width) curve_set_width(source->curve, width);
    curve_update(source->curve);
  }
}

/* The picture's pixel (column, row), written to the target's (x, y). */
static void render_pixel(const PIXEL_TARGET *target, const GRADIENT_LIST *list, int64_t column, int64_t row,
                         const PICTURE_ORIGIN *origin, int32_t x, int32_t y) {
  float r = 0.0f, g = 0.0f, b = 0.0f;
  const GRADIENT_SOURCE *source = list->head;
  for (int32_t i = 0; i < list->count && source; i++, source = source->next) {
    if (!blends(source)) continue;
    float d = source_distance(source, column, row, origin);
    if (!in_range(d, source->radius)) continue;
    float factor = falloff_factor(d, source->radius, source->falloff, source->strength);
    const double sign = blend_sign(source);
    r = add_scaled(r, sign * source->r, factor);
    g = add_scaled(g, sign * source->g, factor);
    b = add_scaled(b, sign * source->b, factor);
  }
  target_put_pixel(target, x, y, channel_value(r), channel_value(g), channel_value(b));
}

void render_by_pixels(const PIXEL_TARGET *target, const GRADIENT_LIST *list, const PICTURE_ORIGIN *origin,
                      int32_t first_row, int32_t end_row, int32_t row_step, const ROW_CANCEL &cancel) {
  for (int32_t row = first_row; row < end_row; row += row_step) {
    for (int32_t column = 0; column < target->width; column++) {
      render_pixel(target, list, origin->left + column, origin->top + row, origin, column, row);
      if (row_cut(cancel)) break;
    }
  }
}

/* The cancel function, set by any thread and read at the start of each
 * call: a render uses one throughout. */
static std::mutex cancel_lock;
static ROW_CANCEL cancel_setting = {nullptr, nullptr, nullptr};
static bool cancel_was_set = false;

void gradient_set_cancel(GRADIENT_CANCEL cancel, void *data) {
  std::lock_guard<std::mutex> hold(cancel_lock);
  cancel_setting = {cancel, data, nullptr};
  cancel_was_set = true;
}

ROW_CANCEL row_cancel_set(bool *set) {
  std::lock_guard<std::mutex> hold(cancel_lock);
  *set = cancel_was_set;
  return cancel_setting;
}

/* Rows first_row, first_row + row_step, ... to the bottom: the fast path,
 * or pixel by pixel when its memory cannot be had. */
static void render_rows(const PIXEL_TARGET *target, const GRADIENT_LIST *list, const ROW_PLAN *plan,
                        const PICTURE_ORIGIN *origin, int32_t first_row, int32_t row_step, ROW_CANCEL cancel) {
  if (!plan || render_by_rows(target, plan, first_row, target->height, row_step, cancel) != 0)
    render_by_pixels(target, list, origin, first_row, target->height, row_step, cancel);
}

/* Each thread takes every threads-th row: neighbouring rows cost about the
 * same, so the threads finish together. Rows are independent, the escape
 * key's effect included, and no two threads write the same row. */
void render_target(const PIXEL_TARGET *target, const GRADIENT_LIST *list, const PICTURE_ORIGIN *origin, int32_t threads,
                   const ROW_CANCEL &cancel) {
  threads = std::min(threads, std::min<int32_t>(target->height, GRADIENT_MAX_THREADS));
  if (threads < 1) threads = 1;
  ROW_PLAN *plan = row_plan_create(list, target->width, target->height, origin);
  std::vector<std::thread> helpers;
  int32_t started = 1;
  try {
    helpers.reserve(static_cast<size_t>(threads - 1));
    for (; started < threads; started++)
      helpers.emplace_back(render_rows, target, list, plan, origin, started, threads, cancel);
  } catch (const std::exception &) {
    /* The rows of threads that could not be started are drawn here. */
  }
  for (int32_t first = started; first < threads; first++)
    render_rows(target, list, plan, origin, first, threads, cancel);
  render_rows(target, list, plan, origin, 0, threads, cancel);
  for (std::thread &helper : helpers) helper.join();
  row_plan_destroy(plan);
}

int32_t gradient_render_buffer(void *pixels, int32_t stride, int32_t width, int32_t height, int32_t format,
                               const GRADIENT_LIST *list, int32_t left, int32_t top, int32_t threads) {
  PIXEL_TARGET target;
  if (!pixels || !list || width < 1 || height < 1 ||
      pixel_target_for_buffer(&target, pixels, stride, width, height, format) != 0)
    return -1;
  const PICTURE_ORIGIN origin = {left, top, true};
  bool set = false;
  render_target(&target, list, &origin, threads, row_cancel_set(&set));
  return 0;
}
