/*
 * The targets of a render. A bitmap's rows go straight into its memory
 * only where that stores what putpixel(makecol(r, g, b)) would: the
 * library's linear putpixel at every depth does nothing but store the
 * colour at line[y][x] in solid mode with nothing to clip and no bank to
 * switch, and the colour is found as makecol finds it. At 15 to 32 bits
 * makecol is the or of each channel's own value, checked for every value,
 * since a display driver sets the shifts. At 8 bits it is the program's
 * rgb_map, or else the palette's nearest entry to the channels shifted
 * down to 6 bits: a search of the palette each pixel, so each answer is
 * found once per palette and kept.
 */
#include "pixel_target.h"

#include <allegro/internal/aintern.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "gradient.h"

/* ---- makecol at 8 bits with no rgb_map */

#define PALETTE_KEYS (1 << 18) /* every 6-bit red, green and blue */
#define ANSWER_UNKNOWN 0xFFFF

struct PALETTE_ANSWERS {
  PALETTE palette;
  std::atomic<uint16_t> index[PALETTE_KEYS];
};

/* The answers for the palette in use, shared by every render while it
 * stays; a render holds its own, so a palette changed meanwhile gives the
 * next render new ones and leaves the answers of one under way alone. */
static std::mutex palette_lock;
static std::shared_ptr<PALETTE_ANSWERS> palette_answers;

static std::shared_ptr<PALETTE_ANSWERS> answers_for_current_palette(void) {
  std::lock_guard<std::mutex> hold(palette_lock);
  if (palette_answers && memcmp(palette_answers->palette, _current_palette, sizeof(PALETTE)) == 0)
    return palette_answers;
  try {
    auto answers = std::make_shared<PALETTE_ANSWERS>();
    memcpy(answers->palette, _current_palette, sizeof(PALETTE));
    for (std::atomic<uint16_t> &i : answers->index) i.store(ANSWER_UNKNOWN, std::memory_order_relaxed);
    /* The first search sets up the library's table of differences: done
     * here, under the lock, before any of the render's threads search. */
    bestfit_color(answers->palette, 0, 0, 0);
    palette_answers = answers;
    return answers;
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

static int palette_index(PALETTE_ANSWERS *answers, int r, int g, int b) {
  std::atomic<uint16_t> &answer = answers->index[(r >> 2) << 12 | (g >> 2) << 6 | (b >> 2)];
  uint16_t index = answer.load(std::memory_order_relaxed);
  if (index == ANSWER_UNKNOWN) {
    /* makecol8 without an rgb_map, but in the palette the render began
     * with, which the program may have changed since. */
    index = static_cast<uint16_t>(bestfit_color(answers->palette, r >> 2, g >> 2, b >> 2));
    answer.store(index, std::memory_order_relaxed);
  }
  return index;
}

/* ---- Bitmaps */

/* makecol at the current depth as the or of one table per channel, checked
 * for each channel alone and for grey, as at depth 32 makecol's shifts. */
static bool makecol_is_tables(uint32_t table[3][256]) {
  for (int v = 0; v < 256; v++) {
    table[0][v] = static_cast<uint32_t>(makecol(v, 0, 0));
    table[1][v] = static_cast<uint32_t>(makecol(0, v, 0));
    table[2][v] = static_cast<uint32_t>(makecol(0, 0, v));
    if (static_cast<uint32_t>(makecol(v, v, v)) != (table[0][v] | table[1][v] | table[2][v])) return false;
  }
  return true;
}

/* Whether the table of each channel is v shifted. */
static bool tables_are_shifts(uint32_t table[3][256], const int shift[3]) {
  for (int channel = 0; channel < 3; channel++)
    for (uint32_t v = 0; v < 256; v++)
      if (table[channel][v] != v << shift[channel]) return false;
  return true;
}

/* The library's own putpixel for each depth. */
static bool linear_putpixel(BITMAP *bitmap, int depth) {
  void (*own)(BITMAP *, int, int, int) = nullptr;
  switch (depth) {
    case 8:
      own = _linear_putpixel8;
      break;
    case 15:
      own = _linear_putpixel15;
      break;
    case 16:
      own = _linear_putpixel16;
      break;
    case 24:
      own = _linear_putpixel24;
      break;
    case 32:
      own = _linear_putpixel32;
      break;
  }
  return own && bitmap->vtable->putpixel == own;
}

/* Whether putpixel would store makecol's colour and nothing else. */
static bool putpixel_only_stores(BITMAP *bitmap) {
  const int depth = bitmap_color_depth(bitmap);
  const bool clip_covers =
      !bitmap->clip || (bitmap->cl <= 0 && bitmap->ct <= 0 && bitmap->cr >= bitmap->w && bitmap->cb >= bitmap->h);
  return is_memory_bitmap(bitmap) && depth == get_color_depth() && linear_putpixel(bitmap, depth) &&
         bitmap->write_bank == reinterpret_cast<void *>(_stub_bank_switch) && _drawing_mode == DRAW_MODE_SOLID &&
         clip_covers;
}

/* How makecol is found at 8 bits, or WRITE_PUTPIXEL when the palette's
 * answers cannot be had. */
static PIXEL_WRITE eight_bit_write(PIXEL_TARGET *target) {
  if (rgb_map) {
    target->map = rgb_map;
    return WRITE_RGB_MAP8;
  }
  target->palette = answers_for_current_palette();
  return target->palette ? WRITE_PALETTE8 : WRITE_PUTPIXEL;
}

static PIXEL_WRITE bitmap_write(PIXEL_TARGET *target, BITMAP *bitmap) {
  if (!putpixel_only_stores(bitmap)) return WRITE_PUTPIXEL;
  const int depth = bitmap_color_depth(bitmap);
  if (depth == 8) return eight_bit_write(target);
  if (!makecol_is_tables(target->table)) return WRITE_PUTPIXEL;
  if (depth == 24) return WRITE_BYTES24;
  if (depth != 32) return WRITE_WORDS16;
  const int shifts[3] = {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32};
  if (!tables_are_shifts(target->table, shifts)) return WRITE_PUTPIXEL;
  target->r_shift = shifts[0];
  target->g_shift = shifts[1];
  target->b_shift = shifts[2];
  return WRITE_WORDS32;
}

void pixel_target_for_bitmap(PIXEL_TARGET *target, BITMAP *bitmap) {
  target->bitmap = bitmap;
  target->buffer = nullptr;
  target->stride = 0;
  target->width = bitmap->w;
  target->height = bitmap->h;
  target->r_shift = 16;
  target->g_shift = 8;
  target->b_shift = 0;
  target->fixed_bits = 0;
  target->map = nullptr;
  target->palette = nullptr;
  target->write = bitmap_write(target, bitmap);
}

/* ---- Buffers */

/* The shift that puts a byte at index i of a 32-bit word in memory. */
static int byte_shift(int i) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return 8 * (3 - i);
#else
  return 8 * i;
#endif
}

int pixel_target_for_buffer(PIXEL_TARGET *target, void *pixels, int32_t stride, int32_t width, int32_t height,
                            int32_t format) {
  /* Each format's bytes: where red, green, blue and alpha lie. */
  int r = 0, g = 1, b = 2, a = 3;
  int64_t bytes = 4;
  switch (format) {
    case GRADIENT_PIXEL_RGBA:
      break;
    case GRADIENT_PIXEL_BGRA:
      r = 2, b = 0;
      break;
    case GRADIENT_PIXEL_ARGB:
      a = 0, r = 1, g = 2, b = 3;
      break;
    case GRADIENT_PIXEL_RGB:
      bytes = 3;
      break;
    default:
      return -1;
  }
  if (stride < bytes * width) return -1;
  target->bitmap = nullptr;
  target->buffer = static_cast<uint8_t *>(pixels);
  target->stride = stride;
  target->width = width;
  target->height = height;
  target->map = nullptr;
  target->palette = nullptr;
  if (bytes == 3) {
    target->write = WRITE_BYTES_RGB;
    target->r_shift = 16, target->g_shift = 8, target->b_shift = 0;
    target->fixed_bits = 0;
  } else {
    target->write = WRITE_WORDS32;
    target->r_shift = byte_shift(r), target->g_shift = byte_shift(g), target->b_shift = byte_shift(b);
    target->fixed_bits = uint32_t{0xFF} << byte_shift(a);
  }
  return 0;
}

/* ---- Writing */

static uint8_t *row_address(const PIXEL_TARGET *target, int32_t row) {
  return target->bitmap ? target->bitmap->line[row] : target->buffer + row * target->stride;
}

/* A pixel of the channels r, g, b (each 0..255) as stored by each write
 * but WRITE_WORDS32 and WRITE_PUTPIXEL. */
template <PIXEL_WRITE write>
inline void store(const PIXEL_TARGET *target, uint8_t *line, int32_t column, int r, int g, int b) {
  const uint32_t tables = write == WRITE_WORDS16 || write == WRITE_BYTES24
                              ? target->table[0][r] | target->table[1][g] | target->table[2][b]
                              : 0;
  const auto address = reinterpret_cast<uintptr_t>(line);
  if (write == WRITE_WORDS16) {
    bmp_write16(address + 2 * static_cast<uintptr_t>(column), static_cast<uint16_t>(tables));
  } else if (write == WRITE_BYTES24) {
    bmp_write24(address + 3 * static_cast<uintptr_t>(column), static_cast<int>(tables));
  } else if (write == WRITE_BYTES_RGB) {
    line[3 * column] = static_cast<uint8_t>(r);
    line[3 * column + 1] = static_cast<uint8_t>(g);
    line[3 * column + 2] = static_cast<uint8_t>(b);
  } else if (write == WRITE_RGB_MAP8) {
    line[column] = target->map->data[r >> 3][g >> 3][b >> 3];
  } else if (write == WRITE_PALETTE8) {
    line[column] = static_cast<uint8_t>(palette_index(target->palette.get(), r, g, b));
  }
}

template <PIXEL_WRITE write>
void store_row(const PIXEL_TARGET *target, uint8_t *line, const uint32_t *packed, const ROW_CANCEL &cancel) {
  for (int32_t c = 0; c < target->width; c++) {
    const uint32_t p = packed[c];
    store<write>(target, line, c, static_cast<int>(p >> 16), static_cast<int>(p >> 8 & 0xFF),
                 static_cast<int>(p & 0xFF));
    if (row_cut(cancel)) return;
  }
}

static void store_words32(const PIXEL_TARGET *target, uint8_t *line, const uint32_t *packed, const ROW_CANCEL &cancel) {
  const uint32_t fixed_bits = target->fixed_bits;
  for (int32_t c = 0; c < target->width; c++) {
    const uint32_t word = packed[c] | fixed_bits;
    memcpy(line + 4 * static_cast<size_t>(c), &word, 4);
    if (row_cut(cancel)) return;
  }
}

/* A pixel's store for the plain path. */
static void store_any(const PIXEL_TARGET *target, uint8_t *line, int32_t column, int r, int g, int b) {
  switch (target->write) {
    case WRITE_WORDS16:
      return store<WRITE_WORDS16>(target, line, column, r, g, b);
    case WRITE_BYTES24:
      return store<WRITE_BYTES24>(target, line, column, r, g, b);
    case WRITE_BYTES_RGB:
      return store<WRITE_BYTES_RGB>(target, line, column, r, g, b);
    case WRITE_RGB_MAP8:
      return store<WRITE_RGB_MAP8>(target, line, column, r, g, b);
    case WRITE_PALETTE8:
      return store<WRITE_PALETTE8>(target, line, column, r, g, b);
    case WRITE_WORDS32:
    case WRITE_PUTPIXEL:
      return;
  }
}

void target_put_pixel(const PIXEL_TARGET *target, int32_t column, int32_t row, int r, int g, int b) {
  if (target->bitmap) {
    putpixel(target->bitmap, column, row, makecol(r, g, b));
  } else if (target->write == WRITE_WORDS32) {
    const uint32_t word = static_cast<uint32_t>(r) << target->r_shift | static_cast<uint32_t>(g) << target->g_shift |
                          static_cast<uint32_t>(b) << target->b_shift | target->fixed_bits;
    memcpy(row_address(target, row) + 4 * static_cast<size_t>(column), &word, 4);
  } else {
    store_any(target, row_address(target, row), column, r, g, b);
  }
}

void target_store_row(const PIXEL_TARGET *target, int32_t row, const uint32_t *packed, const ROW_CANCEL &cancel) {
  uint8_t *line = row_address(target, row);
  switch (target->write) {
    case WRITE_WORDS32:
      return store_words32(target, line, packed, cancel);
    case WRITE_WORDS16:
      return store_row<WRITE_WORDS16>(target, line, packed, cancel);
    case WRITE_BYTES24:
      return store_row<WRITE_BYTES24>(target, line, packed, cancel);
    case WRITE_BYTES_RGB:
      return store_row<WRITE_BYTES_RGB>(target, line, packed, cancel);
    case WRITE_RGB_MAP8:
      return store_row<WRITE_RGB_MAP8>(target, line, packed, cancel);
    case WRITE_PALETTE8:
      return store_row<WRITE_PALETTE8>(target, line, packed, cancel);
    case WRITE_PUTPIXEL:
      return;
  }
}
