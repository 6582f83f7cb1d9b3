/*
 * The renderer's entry points for Allegro bitmaps, and the cancel function
 * that is their default: escape, read from the library's key state.
 */
#include <allegro.h>

#include "gradient.h"
#include "pixel_target.h"
#include "render_paths.h"

int gradient_cancel_on_escape(void *) { return key[KEY_ESC] != 0; }

/* The cancel function for a bitmap: the one set, or escape when none was;
 * escape is read in place, without a call for every pixel. */
static ROW_CANCEL bitmap_cancel(void) {
  bool set = false;
  ROW_CANCEL cancel = row_cancel_set(&set);
  if (!set) cancel = {gradient_cancel_on_escape, nullptr, nullptr};
  if (cancel.cancel == gradient_cancel_on_escape) cancel.flag = &key[KEY_ESC];
  return cancel;
}

static void render_bitmap(BITMAP *bitmap, const GRADIENT_LIST *list, const PICTURE_ORIGIN *origin, int32_t threads) {
  PIXEL_TARGET target;
  pixel_target_for_bitmap(&target, bitmap);
  render_target(&target, list, origin, threads, bitmap_cancel());
}

void gradient_render(BITMAP *bitmap, GRADIENT_LIST *list) { gradient_render_threads(bitmap, list, 1); }

void gradient_render_threads(BITMAP *bitmap, GRADIENT_LIST *list, int32_t threads) {
  if (!bitmap || !list) return;
  prepare_curves(list, bitmap->w);
  const PICTURE_ORIGIN origin = {0, 0, false};
  render_bitmap(bitmap, list, &origin, threads);
}

void gradient_render_view(BITMAP *bitmap, GRADIENT_LIST *list, int32_t left, int32_t top, int32_t threads) {
  if (!bitmap || !list) return;
  const PICTURE_ORIGIN origin = {left, top, true};
  render_bitmap(bitmap, list, &origin, threads);
}
