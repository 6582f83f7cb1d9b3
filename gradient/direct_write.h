/*
 * When the renderer may write a row of pixels straight into a bitmap's
 * memory instead of calling makecol and putpixel for each: exactly when
 * the two give the same bitmap.
 */
#ifndef GRADIENT_DIRECT_WRITE_H
#define GRADIENT_DIRECT_WRITE_H

struct BITMAP;

/* How makecol packs at depth 32: the channels' shifts. */
struct PIXEL_PACKING {
  int r_shift, g_shift, b_shift;
};

/* Non-zero when writing makecol(r, g, b) for each pixel straight into the
 * bitmap's rows gives what putpixel would: a 32-bit memory bitmap, or a
 * sub-bitmap of one (whose rows point into its parent's, at its left
 * edge), drawn by the library's own linear putpixel and memory bank switch, the current colour depth 32, solid drawing,
 * a clip rectangle that covers the bitmap (or none), and makecol the three-shift packing of every channel value, whose
 * shifts go to *packing. */
int can_write_directly(BITMAP *bitmap, PIXEL_PACKING *packing);

#endif
