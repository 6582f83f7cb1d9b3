/*
 * The conditions under which a row can go straight into a bitmap's memory:
 * then _linear_putpixel32 would do nothing but store the colour at
 * line[y][x] (solid mode, no clipping to do, no bank to switch), and the
 * colour is makecol's packing. tests/engine/render_test.cpp has a case for
 * each condition that must fail, drawn through putpixel all the same.
 */
#include "direct_write.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

/* makecol at depth 32 is the shift and or of each channel: checked for
 * every channel value, since a display driver sets the shifts. */
static int packing_is_shifts(PIXEL_PACKING *packing) {
  packing->r_shift = _rgb_r_shift_32;
  packing->g_shift = _rgb_g_shift_32;
  packing->b_shift = _rgb_b_shift_32;
  for (unsigned v = 0; v < 256; v++) {
    if (static_cast<unsigned>(makecol(static_cast<int>(v), 0, 0)) != v << packing->r_shift ||
        static_cast<unsigned>(makecol(0, static_cast<int>(v), 0)) != v << packing->g_shift ||
        static_cast<unsigned>(makecol(0, 0, static_cast<int>(v))) != v << packing->b_shift ||
        static_cast<unsigned>(makecol(static_cast<int>(v), static_cast<int>(v), static_cast<int>(v))) !=
            (v << packing->r_shift | v << packing->g_shift | v << packing->b_shift))
      return 0;
  }
  return 1;
}

int can_write_directly(BITMAP *bitmap, PIXEL_PACKING *packing) {
  const bool clip_covers =
      !bitmap->clip || (bitmap->cl <= 0 && bitmap->ct <= 0 && bitmap->cr >= bitmap->w && bitmap->cb >= bitmap->h);
  return is_memory_bitmap(bitmap) && bitmap_color_depth(bitmap) == 32 && get_color_depth() == 32 &&
         bitmap->vtable->putpixel == _linear_putpixel32 &&
         bitmap->write_bank == reinterpret_cast<void *>(_stub_bank_switch) && _drawing_mode == DRAW_MODE_SOLID &&
         clip_covers && packing_is_shifts(packing);
}
