/*
 * The four examples against their reference pictures, the PNG files that
 * the README shows. Every pixel must match exactly.
 */
#include <allegro.h>
#include <gtest/gtest.h>
#include <loadpng.h>  // needs allegro.h first

#include <string>

#include "gradient.h"
#include "headless.h"
#include "scenes.h"

namespace {

// Draws each example at 640 by 480 and compares it pixel by pixel with a PNG loaded from the
// REFERENCE_PICTURES directory. The picture's existence and size are asserted first, since the
// loop reads it at fixed coordinates. Channels are unpacked at the loaded bitmap's own depth, so
// both sides are compared as Rgb values.
BitmapPtr load_reference(int number) {
  std::string path = std::string(REFERENCE_PICTURES) + "/example-" + std::to_string(number) + ".png";
  return BitmapPtr(load_png(path.c_str(), nullptr));
}

class ExamplePicture : public ::testing::TestWithParam<int> {};

TEST_P(ExamplePicture, MatchesItsReferencePicture) {
  BitmapPtr reference = load_reference(GetParam());
  ASSERT_NE(nullptr, reference) << "missing reference picture";
  ASSERT_EQ(640, reference->w);
  ASSERT_EQ(480, reference->h);
  OwnedList list;
  add_example(&list, GetParam());
  BitmapPtr picture = render(&list, 640, 480);
  const int depth = bitmap_color_depth(reference.get());
  int differing = 0;
  for (int y = 0; y < 480; y++) {
    for (int x = 0; x < 640; x++) {
      int c = getpixel(reference.get(), x, y);
      Rgb expected = {getr_depth(depth, c), getg_depth(depth, c), getb_depth(depth, c)};
      // The counter moves only on a mismatch, thanks to the order of the &&. The first five are
      // printed and the rest just counted.
      if (!(expected == pixel_at(picture.get(), x, y)) && differing++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << pixel_at(picture.get(), x, y) << " expected " << expected;
    }
  }
  EXPECT_EQ(0, differing);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplePicture, ::testing::Range(1, EXAMPLE_COUNT + 1));

}  // namespace
