/*
 * The list of sources (l): a panel along the window's right edge, one row
 * a source in file order, where a click selects, shift+click adds, and a
 * drag moves a source to another place in the list.
 */
#ifndef VIEW_SOURCE_LIST_H
#define VIEW_SOURCE_LIST_H

#include <cstdint>
#include <string>
#include <vector>

#include "scene_document.h"
#include "source_status.h"

struct BITMAP;

/* Where the panel lies in a window's picture part, and its rows. */
struct LIST_LAYOUT {
  int left = 0, top = 0, width = 0, height = 0;
  int row_height = 0;
  int rows = 0; /* how many rows it shows */
};

/* The panel of a picture part width x height, its text at scale: as tall
 * as count sources need, at most the whole height. */
LIST_LAYOUT list_layout(int width, int height, int scale, int32_t count);

/* Whether (x, y) of the window lies on the panel. */
bool on_list(const LIST_LAYOUT &layout, int x, int y);

/* The source on the panel's row at y, with first the source of its top
 * row; -1 past the last source. */
int32_t list_row_at(const LIST_LAYOUT &layout, int32_t first, int32_t count, int y);

/* Draws the panel, from source first; the selected (indices in file
 * order) stand out, each row with a swatch of its colour. While source
 * drag_from is dragged to drag_to's place, a bright line shows where it
 * will land. */
void draw_source_list(BITMAP *target, const LIST_LAYOUT &layout, const std::vector<SCENE_SOURCE> &sources,
                      const std::vector<int32_t> &selected, int32_t first, int scale, int32_t drag_from = -1,
                      int32_t drag_to = -1);

/* The first row to show so that source stays in view. */
int32_t list_first_showing(const LIST_LAYOUT &layout, int32_t first, int32_t source);

#endif
