/*
 * The renderer's two ways through the pixels. Both give the same picture:
 * render_by_rows does the work that does not depend on the pixel once per
 * row or once per call, in scratch space it allocates up front;
 * render_by_pixels needs no memory and is used when that cannot be had.
 */
#ifndef GRADIENT_RENDER_PATHS_H
#define GRADIENT_RENDER_PATHS_H

#include "gradient.h"

/* Returns -1, having drawn nothing, when its scratch space cannot be had. */
int render_by_rows(BITMAP *bitmap, const GRADIENT_LIST *list, int32_t width, int32_t height);
void render_by_pixels(BITMAP *bitmap, const GRADIENT_LIST *list, int32_t width, int32_t height);

#endif
