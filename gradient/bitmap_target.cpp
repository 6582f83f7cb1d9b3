/*
 * The targets of a render in an Allegro bitmap. A bitmap's rows go
 * straight into its memory only where that stores what
 * putpixel(makecol(r, g, b)) would: the library's linear putpixel at every
 * depth does nothing but store the colour at line[y][x] in solid mode with
 * nothing to clip and no bank to switch, and the colour is found as
 * makecol finds it. At 15 to 32 bits makecol is the or of each channel's
 * own value, checked for every value, since a display driver sets the
 * shifts. At 8 bits it is the program's rgb_map, or else the palette's
 * nearest entry to the channels shifted down to 6 bits: a search of the
 * palette each pixel, so each answer is found once per palette and kept.
 * Anything else goes through makecol and putpixel, pixel by pixel.
 */
#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "gradient.h"
#include "pixel_target.h"

/* ---- makecol at 8 bits with no rgb_map */

/* The answers of one palette, searched in a copy of it: the program may
 * change its palette while a render is under way. */
struct BITMAP_PALETTE_ANSWERS : PALETTE_ANSWERS {
  PALETTE palette;
};

/* makecol8 without an rgb_map, but in the palette the render began with. */
static int search_palette(const PALETTE_ANSWERS *answers, int r, int g, int b) {
  const auto *own = static_cast<const BITMAP_PALETTE_ANSWERS *>(answers);
  return bestfit_color(own->palette, r >> 2, g >> 2, b >> 2);
}

/* The answers for the palette in use, shared by every render while it
 * stays; a render holds its own, so a palette changed meanwhile gives the
 * next render new ones and leaves the answers of one under way alone. */
static std::mutex palette_lock;
static std::shared_ptr<BITMAP_PALETTE_ANSWERS> palette_answers;

static std::shared_ptr<PALETTE_ANSWERS> answers_for_current_palette(void) {
  std::lock_guard<std::mutex> hold(palette_lock);
  if (palette_answers && memcmp(palette_answers->palette, _current_palette, sizeof(PALETTE)) == 0)
    return palette_answers;
  try {
    auto answers = std::make_shared<BITMAP_PALETTE_ANSWERS>();
    memcpy(answers->palette, _current_palette, sizeof(PALETTE));
    answers->find = search_palette;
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
    target->map = rgb_map->data;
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

/* makecol and putpixel, for a bitmap whose rows cannot be written as
 * memory. */
static void put_pixel(const PIXEL_TARGET *target, int32_t column, int32_t row, int r, int g, int b) {
  putpixel(static_cast<BITMAP *>(target->bitmap), column, row, makecol(r, g, b));
}

void pixel_target_for_bitmap(PIXEL_TARGET *target, BITMAP *bitmap) {
  target->bitmap = bitmap;
  target->put_pixel = put_pixel;
  target->lines = bitmap->line;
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
