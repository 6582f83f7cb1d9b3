/*
 * The window's pixels from a picture drawn whole: each is the picture's
 * pixel the pointer at the same place addresses (view_to_picture), or the
 * margin's grey outside the picture; a change of the picture shows only
 * within window_part of the changed part.
 */
#include "view_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the drawing of a window for several levels and offsets of the view. The fixture turns
// each ViewCase into a PICTURE_VIEW, makes a picture of known pixels, and draws it into a window
// buffer with view_pixels. The tests then compare that window with view_to_picture pixel by pixel,
// with a second window drawn after part of the picture changed, and with what view_draw makes
// straight from a list of sources. Each of the two margin values repeats one byte, so the order of
// channels cannot affect them.
const uint32_t DARK = 0xd0d0d0d0, LIGHT = 0x1e1e1e1e;

struct ViewCase {
  int32_t level;
  int64_t left, top;
};

class ViewPixels : public ::testing::TestWithParam<ViewCase> {
 protected:
  // Width and height differ in both the picture and the window, so code that swaps rows and
  // columns gives wrong pixels.
  static constexpr int32_t PICTURE_W = 13, PICTURE_H = 9, WINDOW_W = 40, WINDOW_H = 30;

  PICTURE_VIEW view() const {
    PICTURE_VIEW v;
    v.level = GetParam().level;
    v.left = GetParam().left;
    v.top = GetParam().top;
    v.picture_width = PICTURE_W;
    v.picture_height = PICTURE_H;
    return v;
  }

  static std::vector<uint32_t> picture(uint32_t seed) {
    std::vector<uint32_t> pixels(PICTURE_W * PICTURE_H);
    // The multiplier is odd, so the products differ modulo 2^32 and all 117 pixels have different
    // values: a pixel fetched from a neighbouring place is noticed. With seed 7, pixel 0 is 7 and
    // pixel 1 is 2654435768.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = seed + static_cast<uint32_t>(i) * 2654435761u;
    return pixels;
  }

  static std::vector<uint32_t> window_of(const std::vector<uint32_t> &pixels, const PICTURE_VIEW &v) {
    std::vector<uint32_t> window(WINDOW_W * WINDOW_H, 0);
    view_pixels(pixels.data(), v, window.data(), WINDOW_W, PICTURE_RECT{0, 0, WINDOW_W, WINDOW_H}, DARK, LIGHT);
    return window;
  }
};

TEST_P(ViewPixels, EachPixelIsThePicturesPixelThePointerAddresses) {
  const PICTURE_VIEW v = view();
  const std::vector<uint32_t> pixels = picture(7);
  const std::vector<uint32_t> window = window_of(pixels, v);
  for (int64_t y = 0; y < WINDOW_H; y++)
    for (int64_t x = 0; x < WINDOW_W; x++) {
      int64_t px, py;
      view_to_picture(v, x, y, &px, &py);
      const bool inside = px >= 0 && py >= 0 && px < PICTURE_W && py < PICTURE_H;
      // The picture is indexed only when inside holds, since px and py may be negative or past its
      // last column or row.
      const uint32_t expected = inside ? pixels[py * PICTURE_W + px] : margin_light(v, x, y) ? LIGHT : DARK;
      ASSERT_EQ(window[y * WINDOW_W + x], expected) << "window pixel " << x << ", " << y;
    }
}

TEST_P(ViewPixels, AChangeShowsOnlyWithinItsWindowPart) {
  const PICTURE_VIEW v = view();
  std::vector<uint32_t> pixels = picture(7);
  const std::vector<uint32_t> before = window_of(pixels, v);
  const PICTURE_RECT changed{3, 2, 8, 5};
  // The right and bottom edges are exclusive, so columns 3 to 7 of rows 2 to 4 change, 15 pixels.
  // Flipping every bit makes sure that each one differs from before.
  for (int64_t y = changed.top; y < changed.bottom; y++)
    for (int64_t x = changed.left; x < changed.right; x++) pixels[y * PICTURE_W + x] ^= 0xffffffffu;
  const std::vector<uint32_t> after = window_of(pixels, v);
  const PICTURE_RECT part = window_part(v, changed, WINDOW_W, WINDOW_H);
  for (int64_t y = 0; y < WINDOW_H; y++)
    for (int64_t x = 0; x < WINDOW_W; x++) {
      const bool in_part = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
      // This alone would accept a part that is too large; a part that is too small fails, as a
      // changed pixel would lie outside it.
      if (!in_part) {
        ASSERT_EQ(before[y * WINDOW_W + x], after[y * WINDOW_W + x]) << "window pixel " << x << ", " << y;
      }
    }
  /* Drawing the part alone over the old pixels gives the new window. */
  std::vector<uint32_t> patched = before;
  view_pixels(pixels.data(), v, patched.data(), WINDOW_W, part, DARK, LIGHT);
  EXPECT_EQ(patched, after);
}

/* Drawn a row at a time from the sources, as for a picture too big to keep
 * whole: the same window as from the picture drawn whole. */
TEST_P(ViewPixels, DrawnFromTheSourcesAsFromThePictureWhole) {
  const PICTURE_VIEW v = view();
  GRADIENT_LIST list;
  gradient_list_init(&list);
  ASSERT_EQ(0, gradient_list_add(&list, SHAPE_POINT, BLEND_ADD, 1.0f, 2.0f, 4, 3, 250, 120, 30, 9, nullptr));
  ASSERT_EQ(0, gradient_list_add(&list, SHAPE_HLINE, BLEND_ADD, 0.7f, 1.0f, 0, 7, 20, 90, 200, 5, nullptr));
  std::vector<uint32_t> whole(PICTURE_W * PICTURE_H);
  // The row length here is in bytes, 13 * 4 = 52, while view_pixels and view_draw take theirs in
  // pixels.
  ASSERT_EQ(0, gradient_render_buffer(whole.data(), PICTURE_W * 4, PICTURE_W, PICTURE_H, GRADIENT_PIXEL_RGBA, &list, 0,
                                      0, 1));
  for (const PICTURE_RECT part : {PICTURE_RECT{0, 0, WINDOW_W, WINDOW_H}, PICTURE_RECT{3, 4, 29, 17}}) {
    // Both windows start as zeros and are compared whole, so view_draw must also leave alone the
    // same pixels outside the part as view_pixels does.
    std::vector<uint32_t> drawn(WINDOW_W * WINDOW_H, 0), expected(WINDOW_W * WINDOW_H, 0);
    view_pixels(whole.data(), v, expected.data(), WINDOW_W, part, DARK, LIGHT);
    ASSERT_EQ(0, view_draw(&list, v, drawn.data(), WINDOW_W, part, DARK, LIGHT, 2));
    EXPECT_EQ(expected, drawn) << "part from " << part.left << ", " << part.top;
  }
  gradient_list_clear(&list);
}

INSTANTIATE_TEST_SUITE_P(Views, ViewPixels,
                         ::testing::Values(ViewCase{0, 0, 0}, ViewCase{0, -5, -3}, ViewCase{1, 0, 0},
                                           ViewCase{1, -7, 3}, ViewCase{2, 5, -2}, ViewCase{-1, 0, 0},
                                           ViewCase{-1, -9, -4}, ViewCase{-2, -11, -6}));

}  // namespace
