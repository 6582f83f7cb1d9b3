/*
 * The colour picker, opened from the colour field of a box: a hue bar and
 * an area of that hue from white to full colour across and to black down,
 * both drawn by the engine from sources of its own, the old and new colour
 * side by side, and the new one as hex text (colour_text.h) to read or
 * type.
 */
#ifndef VIEW_COLOUR_PICKER_H
#define VIEW_COLOUR_PICKER_H

#include "gradient.h"

/* The hue bar, width = 6 k + 1 pixels: red, yellow, green, cyan, blue,
 * magenta and red again at every k-th column, each blended linearly into
 * the next. Returns 0, or -1 without the memory. */
int colour_picker_hue_list(GRADIENT_LIST *list, int width);

/* The area of one hue (r, g, b), width x height: white at the left, the
 * hue at the right, each row darker by the same amount down to black. */
int colour_picker_area_list(GRADIENT_LIST *list, int r, int g, int b, int width, int height);

/* Shows the picker over the screen, starting from (*r, *g, *b); waits for
 * OK (the new colour in *r, *g, *b, true) or Cancel (false). The caller
 * pauses the input queue, as for any box. */
bool run_colour_picker(int *r, int *g, int *b);

#endif
