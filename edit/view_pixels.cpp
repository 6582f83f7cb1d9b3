/*
 * The window's pixels from a picture drawn whole, or drawn a row at a time
 * from its sources: a row of the window shows one row of the picture (or
 * the margin), so each row's columns are found once and the rows showing
 * the same picture row are copies.
 */
#include "view_pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

void view_pixels(const uint32_t *picture, const PICTURE_VIEW &view, uint32_t *window, int32_t width,
                 const PICTURE_RECT &part, uint32_t dark, uint32_t light) {
  if (rect_empty(part)) return;
  const size_t columns = static_cast<size_t>(part.right - part.left);
  /* The picture column each window column shows, or -1 in the margin. */
  std::vector<int64_t> column_of(columns);
  for (size_t i = 0; i < columns; i++) {
    const int64_t c = picture_at(view.level, view.left + part.left + static_cast<int64_t>(i));
    column_of[i] = c >= 0 && c < view.picture_width ? c : -1;
  }
  int64_t last_row = -2;
  for (int64_t y = part.top; y < part.bottom; y++) {
    uint32_t *to = window + y * width + part.left;
    const int64_t r = picture_at(view.level, view.top + y);
    const int64_t row = r >= 0 && r < view.picture_height ? r : -1;
    if (row >= 0 && row == last_row) {
      std::memcpy(to, to - width, columns * sizeof *to);
      continue;
    }
    last_row = row;
    const uint32_t *from = row >= 0 ? picture + row * view.picture_width : nullptr;
    for (size_t i = 0; i < columns; i++) {
      const int64_t x = part.left + static_cast<int64_t>(i);
      to[i] = from && column_of[i] >= 0 ? from[column_of[i]] : margin_light(view, x, y) ? light : dark;
    }
  }
}

int32_t view_draw(const GRADIENT_LIST *list, const PICTURE_VIEW &view, uint32_t *window, int32_t width,
                  const PICTURE_RECT &part, uint32_t dark, uint32_t light, int32_t threads) {
  if (rect_empty(part)) return 0;
  /* The picture's columns the part shows: one span of a row, drawn once
   * for each picture row shown, from which each window column takes its
   * own. */
  const int64_t first = std::max<int64_t>(0, picture_at(view.level, view.left + part.left));
  const int64_t last = std::min<int64_t>(view.picture_width - 1, picture_at(view.level, view.left + part.right - 1));
  const int64_t span = last - first + 1;
  std::vector<uint32_t> row(static_cast<size_t>(std::max<int64_t>(span, 1)));
  /* The span's pixel each window column shows, or -1 in the margin. */
  std::vector<int64_t> column_of(static_cast<size_t>(part.right - part.left));
  for (size_t i = 0; i < column_of.size(); i++) {
    const int64_t c = picture_at(view.level, view.left + part.left + static_cast<int64_t>(i));
    column_of[i] = c >= 0 && c < view.picture_width ? c - first : -1;
  }
  for (int64_t y = part.top; y < part.bottom; y++) {
    uint32_t *to = window + y * width;
    const int64_t r = picture_at(view.level, view.top + y);
    const bool shown = span > 0 && r >= 0 && r < view.picture_height;
    if (shown && y > part.top && picture_at(view.level, view.top + y - 1) == r) {
      std::memcpy(to + part.left, to - width + part.left, static_cast<size_t>(part.right - part.left) * sizeof *to);
      continue;
    }
    if (shown && gradient_render_buffer(row.data(), static_cast<int32_t>(span * 4), static_cast<int32_t>(span), 1,
                                        GRADIENT_PIXEL_RGBA, list, static_cast<int32_t>(first), static_cast<int32_t>(r),
                                        threads) != 0)
      return -1;
    for (int64_t x = part.left; x < part.right; x++) {
      const int64_t c = column_of[static_cast<size_t>(x - part.left)];
      to[x] = shown && c >= 0 ? row[static_cast<size_t>(c)] : margin_light(view, x, y) ? light : dark;
    }
  }
  return 0;
}

PICTURE_RECT window_part(const PICTURE_VIEW &view, const PICTURE_RECT &picture_part, int32_t width, int32_t height) {
  PICTURE_RECT part;
  part.left = std::max<int64_t>(0, zoomed_edge(view.level, picture_part.left) - view.left);
  part.top = std::max<int64_t>(0, zoomed_edge(view.level, picture_part.top) - view.top);
  part.right = std::min<int64_t>(width, zoomed_edge(view.level, picture_part.right) - view.left);
  part.bottom = std::min<int64_t>(height, zoomed_edge(view.level, picture_part.bottom) - view.top);
  return rect_empty(part) ? PICTURE_RECT() : part;
}
