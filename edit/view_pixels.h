/*
 * The window's pixels from a picture drawn whole, for a front end that
 * keeps the whole picture (the web page): each window pixel the picture's
 * pixel it shows (zoom.h), never a blend, and the margin's squares
 * outside the picture.
 */
#ifndef EDIT_VIEW_PIXELS_H
#define EDIT_VIEW_PIXELS_H

#include <cstdint>

#include "gradient.h"
#include "source_geometry.h"
#include "zoom.h"

/* Fills part (window coordinates, within the window) of window, width
 * pixels a row, from picture (view.picture_width x view.picture_height
 * pixels, rows packed) as view shows it. Pixels are 4 bytes, copied
 * whole; dark and light are the margin's greys in the same layout. */
void view_pixels(const uint32_t *picture, const PICTURE_VIEW &view, uint32_t *window, int32_t width,
                 const PICTURE_RECT &part, uint32_t dark, uint32_t light);

/* The same pixels drawn from list itself, for a picture too big to keep
 * whole: each picture row shown is drawn across the columns the part
 * shows, on threads as gradient_render_buffer's (memory for one such row
 * of the picture at most). Pixels are RGBA bytes. Returns 0, or -1 when
 * the engine drew nothing (the part then as it was). */
int32_t view_draw(const GRADIENT_LIST *list, const PICTURE_VIEW &view, uint32_t *window, int32_t width,
                  const PICTURE_RECT &part, uint32_t dark, uint32_t light, int32_t threads);

/* The window's part that shows the picture's part (clipped to a window
 * of width x height): where a change of those picture pixels shows. */
PICTURE_RECT window_part(const PICTURE_VIEW &view, const PICTURE_RECT &picture_part, int32_t width, int32_t height);

#endif
