/*
 * Test helpers: the library started with no system driver, memory bitmaps,
 * pixels read back channel by channel, and a list that clears itself.
 */
#ifndef TESTS_HEADLESS_H
#define TESTS_HEADLESS_H

#include <allegro.h>

#include <functional>
#include <memory>
#include <ostream>

#include "gradient.h"

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream &operator<<(std::ostream &out, const Rgb &c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

struct BitmapDeleter {
  void operator()(BITMAP *bitmap) const { destroy_bitmap(bitmap); }
};
using BitmapPtr = std::unique_ptr<BITMAP, BitmapDeleter>;

/* A 32-bit memory bitmap filled with fill. */
BitmapPtr make_bitmap(int w, int h, Rgb fill = {1, 2, 3});
Rgb pixel_at(BITMAP *bitmap, int x, int y);

struct OwnedList {
  GRADIENT_LIST list;
  OwnedList() { gradient_list_init(&list); }
  ~OwnedList() { gradient_list_clear(&list); }
  OwnedList(const OwnedList &) = delete;
  OwnedList &operator=(const OwnedList &) = delete;
  GRADIENT_LIST *operator&() { return &list; }
};

/* Adds a source; strength and falloff default to 1, the rest as given. */
void add_source(GRADIENT_LIST *list, int shape, int blend, int x, int y, Rgb colour, int radius, float strength = 1.0f,
                float falloff = 1.0f, GRADIENT_CURVE *curve = nullptr);

/* Renders list into a fresh w x h bitmap. */
BitmapPtr render(GRADIENT_LIST *list, int w, int h);

/* Calls after_putpixel(x, y) after each putpixel on bitmap while it lives,
 * by giving the bitmap a copy of its drawing table. One at a time. */
class PixelSpy {
 public:
  PixelSpy(BITMAP *bitmap, std::function<void(int, int)> after_putpixel);
  ~PixelSpy();
  PixelSpy(const PixelSpy &) = delete;
  PixelSpy &operator=(const PixelSpy &) = delete;

 private:
  static void putpixel_hook(BITMAP *bitmap, int x, int y, int colour);
  BITMAP *bitmap_;
  GFX_VTABLE *original_;
  GFX_VTABLE spied_;
  std::function<void(int, int)> after_;
  static PixelSpy *active_;
};

#endif
