/*
 * The source list: a fixed layout from the window's size, rows of the
 * editor's scaled text over a dark panel.
 */
#include "source_list.h"

#include <allegro.h>

#include <algorithm>

#include "view_text.h"

#define LIST_COLUMNS 34 /* characters a row holds */

// At scale 1 the panel is 34 * 8 + 24 = 296 pixels wide, or half the window if that is less: 200
// in a window of 400. Rows are whole ones: with rows of 20 pixels, a height of 110 shows 5. An
// empty list still gets the height of one row.
LIST_LAYOUT list_layout(int width, int height, int scale, int32_t count) {
  LIST_LAYOUT layout;
  // The extra 4 * scale leaves 2 * scale above the text, where drawing starts it, and as much
  // below.
  layout.row_height = scaled_line_height(scale) + 4 * scale;
  layout.width = std::min(width / 2, (LIST_COLUMNS * 8 + 24) * scale);
  layout.left = width - layout.width;
  layout.top = 0;
  layout.rows = std::max(1, height / layout.row_height);
  layout.height = std::min(height, layout.row_height * std::max<int32_t>(1, std::min<int32_t>(count, layout.rows)));
  return layout;
}

bool on_list(const LIST_LAYOUT &layout, int x, int y) {
  return x >= layout.left && x < layout.left + layout.width && y >= layout.top && y < layout.top + layout.height;
}

int32_t list_row_at(const LIST_LAYOUT &layout, int32_t first, int32_t count, int y) {
  // Tested before the division, which rounds towards zero and would put a y just above the panel
  // on row 0.
  if (y < layout.top) return -1;
  const int64_t row = (y - layout.top) / layout.row_height;
  if (row >= layout.rows) return -1;
  // Added in 64 bits, so a large first cannot overflow.
  const int64_t source = first + row;
  return source < count ? static_cast<int32_t>(source) : -1;
}

void draw_source_list(BITMAP *target, const LIST_LAYOUT &layout, const std::vector<SCENE_SOURCE> &sources,
                      const std::vector<int32_t> &selected, int32_t first, int scale, int32_t drag_from,
                      int32_t drag_to) {
  // x1 is the last column inside the panel, since rectfill includes both corners; hence the - 1 in
  // the sizes below too.
  const int x0 = layout.left, x1 = layout.left + layout.width - 1;
  rectfill(target, x0, layout.top, x1, layout.top + layout.height - 1, makecol(20, 20, 40));
  vline(target, x0, layout.top, layout.top + layout.height - 1, makecol(255, 255, 255));
  const int32_t count = static_cast<int32_t>(sources.size());
  const int swatch = scaled_line_height(scale) - 2 * scale;
  for (int row = 0; row < layout.rows && first + row < count; row++) {
    const int32_t i = first + row;
    const SCENE_SOURCE &s = sources[static_cast<size_t>(i)];
    const int y = layout.top + row * layout.row_height;
    // The binary search needs selected in ascending order; otherwise selected rows could be drawn
    // as unselected.
    if (std::binary_search(selected.begin(), selected.end(), i))
      rectfill(target, x0 + 1, y, x1, y + layout.row_height - 1, makecol(120, 0, 120));
    const int sx = x0 + 4 * scale, sy = y + 2 * scale;
    // A white square one pixel larger on each side frames the swatch, so a dark colour still shows
    // on the dark panel.
    rectfill(target, sx - 1, sy - 1, sx + swatch, sy + swatch, makecol(255, 255, 255));
    rectfill(target, sx, sy, sx + swatch - 1, sy + swatch - 1, makecol(s.r & 0xff, s.g & 0xff, s.b & 0xff));
    std::string words = list_row_text(s, i);
    if (words.size() > LIST_COLUMNS) words.resize(LIST_COLUMNS);
    scaled_textout(target, words, sx + swatch + 6 * scale, y + 2 * scale, makecol(255, 255, 255), scale);
  }
  /* Moved up, it lands above the row it is over; down, below it. */
  if (drag_from >= 0 && drag_to >= 0 && drag_to != drag_from && drag_to >= first && drag_to < first + layout.rows) {
    const int row_top = layout.top + (drag_to - first) * layout.row_height;
    // The line is 2 * scale thick and stays inside the row it marks, so below the last row shown
    // it doesn't leave the panel.
    const int y = drag_to < drag_from ? row_top : row_top + layout.row_height - 2 * scale;
    rectfill(target, x0 + 1, y, x1, y + 2 * scale - 1, makecol(0, 255, 255));
  }
}

// Scrolls as little as it can: with 10 rows from source 5, source 3 gives 3, source 20 gives 11
// (rows 11 to 20), and source 8 leaves 5. A negative source changes nothing.
int32_t list_first_showing(const LIST_LAYOUT &layout, int32_t first, int32_t source) {
  if (source < 0) return first;
  if (source < first) return source;
  if (source >= first + layout.rows) return source - layout.rows + 1;
  return first;
}
