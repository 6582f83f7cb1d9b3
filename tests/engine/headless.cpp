/*
 * Test helpers, and the test program's entry: it starts the library with no
 * system driver before any test runs.
 */
#include "headless.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

// Returns an empty pointer if the bitmap cannot be created. makecol packs for the current colour
// depth, so the fill is right only once main has set that depth to 32.
BitmapPtr make_bitmap(int w, int h, Rgb fill) {
  BitmapPtr bitmap(create_bitmap_ex(32, w, h));
  if (bitmap) clear_to_color(bitmap.get(), makecol(fill.r, fill.g, fill.b));
  return bitmap;
}

Rgb pixel_at(BITMAP *bitmap, int x, int y) {
  int colour = getpixel(bitmap, x, y);
  return {getr32(colour), getg32(colour), getb32(colour)};
}

// A failed ASSERT_EQ returns from this helper only; the calling test is marked failed but runs on.
void add_source(GRADIENT_LIST *list, int shape, int blend, int x, int y, Rgb colour, int radius, float strength,
                float falloff, GRADIENT_CURVE *curve) {
  ASSERT_EQ(
      0, gradient_list_add(list, shape, blend, strength, falloff, x, y, colour.r, colour.g, colour.b, radius, curve));
}

BitmapPtr render(GRADIENT_LIST *list, int w, int h) {
  BitmapPtr bitmap = make_bitmap(w, h);
  gradient_render(bitmap.get(), list);
  return bitmap;
}

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  // makecol and the renderer's direct path depend on the current depth matching the 32-bit test
  // bitmaps.
  set_color_depth(32);
  return RUN_ALL_TESTS();
}

PixelSpy *PixelSpy::active_ = nullptr;

// The table is copied before the bitmap is pointed at the copy, so other bitmaps sharing the
// original table are unaffected.
PixelSpy::PixelSpy(BITMAP *bitmap, std::function<void(int, int)> after_putpixel)
    : bitmap_(bitmap), original_(bitmap->vtable), spied_(*bitmap->vtable), after_(std::move(after_putpixel)) {
  spied_.putpixel = putpixel_hook;
  bitmap_->vtable = &spied_;
  active_ = this;
}

// Writes through bitmap_, so the bitmap must outlive the spy.
PixelSpy::~PixelSpy() {
  bitmap_->vtable = original_;
  active_ = nullptr;
}

void PixelSpy::putpixel_hook(BITMAP *bitmap, int x, int y, int colour) {
  // The pixel is written first, so the callback can already read it back.
  active_->original_->putpixel(bitmap, x, y, colour);
  active_->after_(x, y);
}
