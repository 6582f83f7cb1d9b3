/*
 * The gradient engine: the records that describe a picture (sources, their
 * list, the sampled polynomial curves that curve sources follow) and the
 * renderer that turns a list into pixels of an Allegro bitmap or of any
 * buffer in memory.
 *
 * A C interface (C99 or C++) in the manner of Allegro's own: plain records
 * and free functions. Records are allocated with malloc and released with
 * free. Functions that can fail return 0 on success and -1 on failure.
 */
#ifndef GRADIENT_GRADIENT_H
#define GRADIENT_GRADIENT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct BITMAP;

typedef struct GRADIENT_CURVE GRADIENT_CURVE;
typedef struct GRADIENT_SOURCE GRADIENT_SOURCE;
typedef struct GRADIENT_LIST GRADIENT_LIST;

/* What the shared library exports: these functions and nothing else. */
#define GRADIENT_API __attribute__((visibility("default")))

/* The version of these headers; gradient_version() gives the library's,
 * as "MAJOR.MINOR.PATCH", which may be newer. The build checks them
 * against debian/changelog, where the version is kept. */
#define GRADIENT_VERSION_MAJOR 2
#define GRADIENT_VERSION_MINOR 1
#define GRADIENT_VERSION_PATCH 0
GRADIENT_API const char *gradient_version(void);

/* What a source measures its distance to. */
#define SHAPE_FLAT 0  /* a fixed level over the whole bitmap */
#define SHAPE_POINT 1 /* the point (x, y) */
#define SHAPE_HLINE 2 /* the horizontal line at row y */
#define SHAPE_VLINE 3 /* the vertical line at column x */
#define SHAPE_CURVE 4 /* the sampled curve held in the source */

/* How a source's contribution meets the pixel's channel sums. */
#define BLEND_ADD 0
#define BLEND_SUBTRACT 1

/* A polynomial over the bitmap's columns, sampled once per column into
 * table: table[column] is the row on which the curve lies. */
struct GRADIENT_CURVE {
  int32_t degree;   /* 0 or more */
  double *coef;     /* degree + 1 values, coef[k] for t^k */
  int32_t scale;    /* columns per unit of t, rows per unit of value; never 0 */
  int32_t x_offset; /* the column at which t is 0 */
  int32_t y_offset; /* the row of the value 0 */
  int32_t width;    /* the number of columns the table must cover */
  int32_t *table;   /* width rows, or none */
  int32_t dirty;    /* non-zero: table missing or stale */
};

struct GRADIENT_SOURCE {
  int32_t shape;
  int32_t blend;
  float strength;
  float falloff;
  int32_t x; /* for SHAPE_FLAT: the constant distance, 0..100 */
  int32_t y;
  int32_t r;
  int32_t g;
  int32_t b;
  int32_t radius; /* stored as an absolute value; 100 for SHAPE_FLAT */
  GRADIENT_CURVE *curve;
  GRADIENT_SOURCE *next; /* the next older source */
};

/* The sources of one picture, newest first. */
struct GRADIENT_LIST {
  int32_t count;
  GRADIENT_SOURCE *head;
};

/* Curves. Every operation accepts a missing curve. curve_create takes
 * degree + 1 doubles, highest power first; it returns none for a negative
 * degree or when memory runs out. */
GRADIENT_API GRADIENT_CURVE *curve_create(int32_t degree, int32_t scale, int32_t x_offset, int32_t y_offset, ...);
/* The same curve from an array of degree + 1 coefficients, highest power
 * first, for callers that know the degree only at run time. */
GRADIENT_API GRADIENT_CURVE *curve_create_array(int32_t degree, int32_t scale, int32_t x_offset, int32_t y_offset,
                                                const double *coefficients);
GRADIENT_API void curve_set_width(GRADIENT_CURVE *curve, int32_t width);
GRADIENT_API int32_t curve_update(GRADIENT_CURVE *curve);
GRADIENT_API void curve_destroy(GRADIENT_CURVE *curve);

/* Lists. Each returns -1 when given no list. On success gradient_list_add
 * takes ownership of curve; on failure the curve stays with the caller. */
GRADIENT_API int32_t gradient_list_init(GRADIENT_LIST *list);
GRADIENT_API int32_t gradient_list_add(GRADIENT_LIST *list, int32_t shape, int32_t blend, float strength, float falloff,
                                       int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t radius,
                                       GRADIENT_CURVE *curve);
GRADIENT_API int32_t gradient_list_clear(GRADIENT_LIST *list);

/* Gives a source of a list new values, taken as gradient_list_add takes
 * them, keeping its curve and its place: for a program that moves its
 * sources from frame to frame without building the list again. -1 when
 * given no source. */
GRADIENT_API int32_t gradient_source_set(GRADIENT_SOURCE *source, int32_t shape, int32_t blend, float strength,
                                         float falloff, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b,
                                         int32_t radius);

/* The same two by field name, from a source record that C99's designated
 * initialisers fill, each value beside its name (fields left out are 0:
 * give strength and falloff):
 *
 *   const GRADIENT_SOURCE light = {.shape = SHAPE_POINT, .strength = 1.0f,
 *       .falloff = 2.0f, .x = 320, .y = 240, .r = 255, .g = 255, .b = 255,
 *       .radius = 180};
 *   gradient_list_add_source(&list, &light);
 *
 * The record is read, never kept: its next is not looked at, and its curve
 * (gradient_list_add_source only) is taken as gradient_list_add takes it;
 * gradient_source_set_values keeps the source's own curve. -1 when given
 * no list, source or values. */
GRADIENT_API int32_t gradient_list_add_source(GRADIENT_LIST *list, const GRADIENT_SOURCE *source);
GRADIENT_API int32_t gradient_source_set_values(GRADIENT_SOURCE *source, const GRADIENT_SOURCE *values);

/* Whether the renderer should cut the rest of a row short: asked after
 * every pixel it writes, on whichever of its threads wrote it; non-zero
 * leaves the rest of that row as it was. It must be quick, and safe to call
 * from any thread. */
typedef int (*GRADIENT_CANCEL)(void *data);

/* The cancel function of every render from the next one on, with data for
 * it; none (NULL) draws every picture whole. Until one is set, a bitmap's
 * render asks gradient_cancel_on_escape, which answers key[KEY_ESC] (while
 * escape is held down, each row gets only one more pixel), and a buffer's
 * (gradient_render_buffer) asks nothing. */
GRADIENT_API void gradient_set_cancel(GRADIENT_CANCEL cancel, void *data);
GRADIENT_API int gradient_cancel_on_escape(void *data);

/* Rendering. gradient_render rewrites every pixel of bitmap from list,
 * resampling the list's curves to the bitmap's width when needed, unless
 * the cancel function cuts rows short. */
GRADIENT_API float gradient_distance(int32_t column, int32_t row, const GRADIENT_SOURCE *source);
GRADIENT_API void gradient_render(struct BITMAP *bitmap, GRADIENT_LIST *list);

/* The most threads a drawing starts: more are drawn with this many. */
#define GRADIENT_MAX_THREADS 256

/* The same picture drawn by up to threads threads (the calling one among
 * them, at most GRADIENT_MAX_THREADS and one a row), each taking every
 * threads-th row. The list and the bitmap must not be used elsewhere
 * meanwhile. */
GRADIENT_API void gradient_render_threads(struct BITMAP *bitmap, GRADIENT_LIST *list, int32_t threads);

/* The part of the picture whose top-left pixel is (left, top), either may
 * be negative: bitmap pixel (i, j) gets what gradient_render gives pixel
 * (left + i, top + j) of a bitmap large enough to hold it. Curves are
 * sampled at the picture's columns, into tables of the call's own; their
 * records are not touched. threads as gradient_render_threads, but the
 * list is only read: views of one list may be drawn from several threads
 * at once, each into a bitmap of its own. */
GRADIENT_API void gradient_render_view(struct BITMAP *bitmap, GRADIENT_LIST *list, int32_t left, int32_t top,
                                       int32_t threads);

/* Pixel formats of gradient_render_buffer, named by the order of each
 * pixel's bytes in memory. The alpha byte, A, is always 255 (opaque). */
#define GRADIENT_PIXEL_RGBA 0 /* RGBA8888 as bytes: Pillow's "RGBA", numpy's height x width x 4 */
#define GRADIENT_PIXEL_BGRA 1 /* 0xAARRGGBB as a little-endian word */
#define GRADIENT_PIXEL_ARGB 2 /* 0xAARRGGBB as a big-endian word */
#define GRADIENT_PIXEL_RGB 3  /* three bytes: Pillow's "RGB", numpy's height x width x 3 */

/* 0xAARRGGBB, or 0xXXRRGGBB, read as a uint32_t in the machine's own byte
 * order: SDL's ARGB8888 and XRGB8888. */
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#define GRADIENT_PIXEL_ARGB8888 GRADIENT_PIXEL_ARGB
#else
#define GRADIENT_PIXEL_ARGB8888 GRADIENT_PIXEL_BGRA
#endif

/* The part of the picture whose top-left pixel is (left, top) drawn into
 * the caller's memory, as gradient_render_view draws it into a bitmap:
 * pixel (i, j), at pixels + j * stride bytes + i pixels, gets the channels
 * gradient_render gives the picture's pixel (left + i, top + j). (0, 0)
 * draws the picture of width x height whole. The list is only read, with
 * threads as gradient_render_view; a cancel function set cuts rows short
 * as there (none is asked until one is set). Allegro need not be started. Returns -1, having drawn nothing, for
 * no pixels or no list, a width or height below 1, an unknown format, or a
 * stride smaller than a row's bytes. */
GRADIENT_API int32_t gradient_render_buffer(void *pixels, int32_t stride, int32_t width, int32_t height, int32_t format,
                                            const GRADIENT_LIST *list, int32_t left, int32_t top, int32_t threads);

#ifdef __cplusplus
}
#endif

#endif
