/*
 * Where a render's pixels go and how three channel values become what is
 * stored there: an Allegro bitmap, through makecol and putpixel or, when
 * that gives the same bitmap, straight into its memory at any colour depth
 * (bitmap_target.cpp); or a caller's buffer in one of the engine's pixel
 * formats (pixel_target.cpp, which knows nothing of Allegro).
 */
#ifndef GRADIENT_PIXEL_TARGET_H
#define GRADIENT_PIXEL_TARGET_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "render_paths.h"

/* How a row of packed pixels is stored. */
enum PIXEL_WRITE {
  WRITE_PUTPIXEL,  /* makecol and putpixel for each pixel: any bitmap */
  WRITE_WORDS32,   /* 32-bit words: the channels by the target's shifts, or'ed with fixed bits */
  WRITE_WORDS16,   /* 15 or 16-bit words: the table of each channel, or'ed */
  WRITE_BYTES24,   /* 24 bits: the tables, or'ed, stored as putpixel stores them */
  WRITE_BYTES_RGB, /* three bytes, red first */
  WRITE_RGB_MAP8,  /* 8 bits from the program's rgb_map */
  WRITE_PALETTE8,  /* 8 bits: the palette entry makecol finds, remembered for the palette */
};

/* makecol8's answers for one palette, found as pixels ask for them: for
 * every 6-bit red, green and blue, its entry, or ANSWER_UNKNOWN until find
 * has searched the palette for it. */
#define PALETTE_KEYS (1 << 18)
#define ANSWER_UNKNOWN 0xFFFF
struct PALETTE_ANSWERS {
  std::atomic<uint16_t> index[PALETTE_KEYS];
  int (*find)(const PALETTE_ANSWERS *answers, int r, int g, int b);
};

struct BITMAP;

struct PIXEL_TARGET {
  BITMAP *bitmap;        /* or none, for a caller's buffer */
  uint8_t *const *lines; /* a bitmap's rows */
  /* A bitmap's pixel stored as makecol and putpixel store it: the plain
   * path's way, and every way for WRITE_PUTPIXEL. */
  void (*put_pixel)(const PIXEL_TARGET *target, int32_t column, int32_t row, int r, int g, int b);
  uint8_t *buffer;  /* a buffer's first row */
  ptrdiff_t stride; /* bytes from a buffer's row to the next */
  int32_t width, height;
  PIXEL_WRITE write;
  /* For WRITE_WORDS32, the shifts the row path packs each channel by;
   * every other write but WRITE_PUTPIXEL packs by 16, 8 and 0. */
  int r_shift, g_shift, b_shift;
  uint32_t fixed_bits;                      /* WRITE_WORDS32: or'ed into each pixel (an opaque alpha) */
  uint32_t table[3][256];                   /* WRITE_WORDS16, WRITE_BYTES24: makecol of each channel alone */
  const unsigned char (*map)[32][32];       /* WRITE_RGB_MAP8: the program's rgb_map */
  std::shared_ptr<PALETTE_ANSWERS> palette; /* WRITE_PALETTE8 */
};

/* The target for bitmap: straight into its memory exactly when that gives
 * what makecol and putpixel would: a memory bitmap (or a sub-bitmap of one)
 * of the current colour depth, drawn by the library's own linear putpixel
 * and memory bank switch, solid drawing, a clip rectangle that covers the
 * bitmap (or none), and makecol the or of each channel's own value; at 8
 * bits, the program's rgb_map or else the palette as it stands now. */
void pixel_target_for_bitmap(PIXEL_TARGET *target, BITMAP *bitmap);

/* The target for a caller's buffer in one of gradient.h's pixel formats;
 * -1 for a format it does not know or a stride too short for a row. */
int pixel_target_for_buffer(PIXEL_TARGET *target, void *pixels, int32_t stride, int32_t width, int32_t height,
                            int32_t format);

/* Whether rows are stored without putpixel. */
inline bool writes_directly(const PIXEL_TARGET *target) { return target->write != WRITE_PUTPIXEL; }

/* Pixel (column, row) of the channel values r, g and b (each 0..255), as
 * the plain path writes it. */
void target_put_pixel(const PIXEL_TARGET *target, int32_t column, int32_t row, int r, int g, int b);

/* Stores a row packed as the target asks (its shifts for WRITE_WORDS32,
 * else by 16, 8 and 0), asking cancel after every pixel. Not for
 * WRITE_PUTPIXEL. */
void target_store_row(const PIXEL_TARGET *target, int32_t row, const uint32_t *packed, const ROW_CANCEL &cancel);

#endif
