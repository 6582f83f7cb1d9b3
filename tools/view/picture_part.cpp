/*
 * The window's pixels at any zoom. At 1:1 the engine draws the part in
 * place. Zoomed in, it draws the few picture pixels the part shows, and
 * each is copied into its block. Zoomed out, it draws each shown row of
 * the picture across the part's columns, the rows shared among threads,
 * and every 2^-level-th pixel is taken. Pixels are copied whole, never
 * blended, so every window pixel is one the engine drew.
 */
#include "picture_part.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

namespace {

/* Fills target's pixels from (x0, y0) to before (x1, y1) with the margin's
 * squares (zoom.h). */
void fill_checks(BITMAP *target, const PICTURE_VIEW &view, int x0, int y0, int x1, int y1) {
  const int dark = makecol(MARGIN_DARK.r, MARGIN_DARK.g, MARGIN_DARK.b);
  const int light = makecol(MARGIN_LIGHT.r, MARGIN_LIGHT.g, MARGIN_LIGHT.b);
  for (int y = y0; y < y1;) {
    const int64_t zy = view.top + y;
    const int rows = static_cast<int>(std::min<int64_t>(y1 - y, MARGIN_CHECK - (zy & (MARGIN_CHECK - 1))));
    for (int x = x0; x < x1;) {
      const int64_t zx = view.left + x;
      const int columns = static_cast<int>(std::min<int64_t>(x1 - x, MARGIN_CHECK - (zx & (MARGIN_CHECK - 1))));
      rectfill(target, x, y, x + columns - 1, y + rows - 1, margin_light(view, x, y) ? light : dark);
      x += columns;
    }
    y += rows;
  }
}

int bytes_per_pixel(BITMAP *bitmap) { return (bitmap_color_depth(bitmap) + 7) / 8; }

/* Zoomed in: the picture's pixels the part shows, drawn once, each copied
 * into the window pixels that show it. */
bool draw_enlarged(BITMAP *target, GRADIENT_LIST *list, const PICTURE_VIEW &view, int x, int y, int w, int h,
                   int32_t threads) {
  const int32_t level = view.level;
  const int64_t c0 = picture_at(level, view.left + x), c1 = picture_at(level, view.left + x + w - 1);
  const int64_t r0 = picture_at(level, view.top + y), r1 = picture_at(level, view.top + y + h - 1);
  BITMAP *small =
      create_bitmap_ex(bitmap_color_depth(target), static_cast<int>(c1 - c0 + 1), static_cast<int>(r1 - r0 + 1));
  if (!small) return false;
  gradient_render_view(small, list, static_cast<int32_t>(c0), static_cast<int32_t>(r0), threads);
  const size_t bytes = static_cast<size_t>(bytes_per_pixel(target));
  int64_t last_row = -1;
  for (int j = 0; j < h; j++) {
    const int64_t row = picture_at(level, view.top + y + j) - r0;
    unsigned char *to = target->line[y + j] + static_cast<size_t>(x) * bytes;
    if (row == last_row) {
      memcpy(to, target->line[y + j - 1] + static_cast<size_t>(x) * bytes, static_cast<size_t>(w) * bytes);
      continue;
    }
    last_row = row;
    const unsigned char *from = small->line[row];
    for (int i = 0; i < w; i++)
      memcpy(to + static_cast<size_t>(i) * bytes,
             from + static_cast<size_t>(picture_at(level, view.left + x + i) - c0) * bytes, bytes);
  }
  destroy_bitmap(small);
  return true;
}

/* Zoomed out: rows first, first + step, ... of the part, each drawn
 * across the picture's columns from its first shown to its last, every
 * n-th taken. Returns false without the memory for its row. */
bool draw_reduced_rows(BITMAP *target, GRADIENT_LIST *list, const PICTURE_VIEW &view, int x, int y, int w, int h,
                       int first, int step) {
  const int64_t n = INT64_C(1) << -view.level;
  const int64_t column = picture_at(view.level, view.left + x);
  BITMAP *row = create_bitmap_ex(bitmap_color_depth(target), static_cast<int>((w - 1) * n + 1), 1);
  if (!row) return false;
  const size_t bytes = static_cast<size_t>(bytes_per_pixel(target));
  for (int j = first; j < h; j += step) {
    gradient_render_view(row, list, static_cast<int32_t>(column),
                         static_cast<int32_t>(picture_at(view.level, view.top + y + j)), 1);
    unsigned char *to = target->line[y + j] + static_cast<size_t>(x) * bytes;
    for (int i = 0; i < w; i++)
      memcpy(to + static_cast<size_t>(i) * bytes, row->line[0] + static_cast<size_t>(i * n) * bytes, bytes);
  }
  destroy_bitmap(row);
  return true;
}

/* The rows shared among threads, each taking every threads-th: a view
 * only reads the list. */
bool draw_reduced(BITMAP *target, GRADIENT_LIST *list, const PICTURE_VIEW &view, int x, int y, int w, int h,
                  int32_t threads) {
  threads = std::max(1, std::min(threads, h));
  std::vector<std::thread> helpers;
  std::vector<char> drawn(static_cast<size_t>(threads), 1);
  int started = 1;
  try {
    for (; started < threads; started++)
      helpers.emplace_back([=, &drawn] {
        drawn[static_cast<size_t>(started)] = draw_reduced_rows(target, list, view, x, y, w, h, started, threads);
      });
  } catch (const std::exception &) {
    /* The rows of threads that could not be started are drawn here. */
  }
  for (int first = started; first < threads; first++)
    drawn[static_cast<size_t>(first)] = draw_reduced_rows(target, list, view, x, y, w, h, first, threads);
  drawn[0] = draw_reduced_rows(target, list, view, x, y, w, h, 0, threads);
  for (std::thread &helper : helpers) helper.join();
  return std::all_of(drawn.begin(), drawn.end(), [](char ok) { return ok != 0; });
}

}  // namespace

bool draw_view_part(BITMAP *target, GRADIENT_LIST *list, const PICTURE_VIEW &view, int x, int y, int w, int h,
                    int32_t threads) {
  if (w <= 0 || h <= 0) return true;
  /* The window pixels that show the picture, within the part. */
  const int64_t inside_left = std::max<int64_t>(x, zoomed_edge(view.level, 0) - view.left);
  const int64_t inside_top = std::max<int64_t>(y, zoomed_edge(view.level, 0) - view.top);
  const int64_t inside_right = std::min<int64_t>(x + w, zoomed_edge(view.level, view.picture_width) - view.left);
  const int64_t inside_bottom = std::min<int64_t>(y + h, zoomed_edge(view.level, view.picture_height) - view.top);
  const bool any = inside_left < inside_right && inside_top < inside_bottom;
  const int ix = static_cast<int>(inside_left), iy = static_cast<int>(inside_top);
  const int iw = any ? static_cast<int>(inside_right - inside_left) : 0;
  const int ih = any ? static_cast<int>(inside_bottom - inside_top) : 0;
  /* The margin: above and below the picture, then beside it. */
  if (!any) {
    fill_checks(target, view, x, y, x + w, y + h);
  } else {
    fill_checks(target, view, x, y, x + w, iy);
    fill_checks(target, view, x, iy + ih, x + w, y + h);
    fill_checks(target, view, x, iy, ix, iy + ih);
    fill_checks(target, view, ix + iw, iy, x + w, iy + ih);
  }
  if (!any) return true;
  if (view.level > 0) return draw_enlarged(target, list, view, ix, iy, iw, ih, threads);
  if (view.level < 0) return draw_reduced(target, list, view, ix, iy, iw, ih, threads);
  BITMAP *part = create_sub_bitmap(target, ix, iy, iw, ih);
  if (!part) return false;
  gradient_render_view(part, list, static_cast<int32_t>(view.left + ix), static_cast<int32_t>(view.top + iy), threads);
  destroy_bitmap(part);
  return true;
}
