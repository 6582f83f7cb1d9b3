/*
 * The window's pixels at any zoom: each the picture's pixel beneath it,
 * drawn by the engine, or the margin's squares outside the picture.
 */
#ifndef VIEW_PICTURE_PART_H
#define VIEW_PICTURE_PART_H

#include <cstdint>

#include "gradient.h"
#include "zoom.h"

struct BITMAP;

/* Draws the pixels from (x, y), w x h, of target (a memory bitmap) that
 * shows view, from the list's sources: exactly what gradient_render gives
 * the picture pixel each shows, and outside the picture a pattern of grey
 * squares fixed to the zoomed picture, so that a part drawn after a pan
 * matches its neighbours. threads as gradient_render_view. Returns false,
 * the part partly drawn, without the memory for it. */
bool draw_view_part(BITMAP *target, GRADIENT_LIST *list, const PICTURE_VIEW &view, int x, int y, int w, int h,
                    int32_t threads);

#endif
