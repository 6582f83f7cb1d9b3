/*
 * The window's pixels from a picture drawn whole: a row of the window
 * shows one row of the picture (or the margin), so each row's columns are
 * found once and the rows showing the same picture row are copies.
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

PICTURE_RECT window_part(const PICTURE_VIEW &view, const PICTURE_RECT &picture_part, int32_t width, int32_t height) {
  PICTURE_RECT part;
  part.left = std::max<int64_t>(0, zoomed_edge(view.level, picture_part.left) - view.left);
  part.top = std::max<int64_t>(0, zoomed_edge(view.level, picture_part.top) - view.top);
  part.right = std::min<int64_t>(width, zoomed_edge(view.level, picture_part.right) - view.left);
  part.bottom = std::min<int64_t>(height, zoomed_edge(view.level, picture_part.bottom) - view.top);
  return rect_empty(part) ? PICTURE_RECT() : part;
}
