/*
 * A program of its own, so that no cancel function was ever set: a
 * buffer's render then asks none, whatever the key state says, and a
 * bitmap's still stops at escape.
 */
#include <gtest/gtest.h>

#include <vector>

#include "headless.h"

namespace {

TEST(BufferCancel, NoneIsAskedUntilOneIsSet) {
  GRADIENT_LIST list;
  gradient_list_init(&list);
  ASSERT_EQ(0, gradient_list_add(&list, SHAPE_FLAT, BLEND_ADD, 1.0f, 1.0f, 100, 0, 255, 0, 0, 0, nullptr));
  key[KEY_ESC] = 1; /* held down, as a program without Allegro's keyboard could never tell */
  std::vector<unsigned char> pixels(3 * 8 * 4, 7);
  ASSERT_EQ(0, gradient_render_buffer(pixels.data(), 3 * 8, 8, 4, GRADIENT_PIXEL_RGB, &list, 0, 0, 1));
  for (size_t i = 0; i < pixels.size(); i += 3) EXPECT_EQ(255, pixels[i]) << "pixel " << i / 3 << " was cut short";

  /* A bitmap's render asks escape, and each row gets one pixel. */
  BitmapPtr bitmap = make_bitmap(8, 4, {0, 0, 9});
  gradient_render(bitmap.get(), &list);
  EXPECT_EQ((Rgb{255, 0, 0}), pixel_at(bitmap.get(), 0, 3));
  EXPECT_EQ((Rgb{0, 0, 9}), pixel_at(bitmap.get(), 1, 3));
  key[KEY_ESC] = 0;
  gradient_list_clear(&list);
}

}  // namespace
