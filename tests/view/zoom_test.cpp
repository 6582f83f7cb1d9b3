/*
 * Zoom without a window: every window pixel shows one picture pixel, the
 * pixel under the pointer stays under it through a zoom, a zoom in and out
 * again comes back to the same view, the fit and the pan's range; and the
 * window's pixels drawn at any zoom, whole or in parts, are exactly the
 * engine's picture pixels beneath them.
 */
#include "zoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include "headless.h"
#include "picture_part.h"
#include "scene_document.h"

namespace {

// Checks the mapping between window and picture first, then the operations that change a
// PICTURE_VIEW (zoom, fit, open, pan), and last the pixels draw_view_part makes from such a view.
// Level n above zero shows each picture pixel 2^n wide, level -n shows one in 2^n, and left and
// top count zoomed pixels, not picture pixels. The pixel tests take view_to_picture as their
// reference, so a fault in the mapping should be looked for in the early tests first.
TEST(Zoom, EachPictureEdgeMapsOntoTheFirstWindowPixelShowingIt) {
  for (int32_t level = ZOOM_LEAST; level <= ZOOM_MOST; level++)
    for (int64_t p = -40; p <= 40; p++) {
      // At level 2, picture pixel 3 covers window pixels 12 to 15, so its edge is 12, and 11 still
      // shows pixel 2. Zoomed out, p itself may be skipped, so the first check asks for p or
      // later, not for equality.
      const int64_t z = zoomed_edge(level, p);
      EXPECT_GE(picture_at(level, z), p) << "level " << level << " pixel " << p;
      EXPECT_LT(picture_at(level, z - 1), p) << "level " << level << " pixel " << p;
    }
}

TEST(Zoom, AHandleLiesOnAWindowPixelShowingItsPixelOrItsNeighbourhood) {
  PICTURE_VIEW view;
  view.left = -13;
  view.top = 7;
  for (view.level = ZOOM_LEAST; view.level <= ZOOM_MOST; view.level++)
    for (int64_t p = -40; p <= 40; p++) {
      int64_t px, py;
      view_to_picture(view, window_x(view, p), window_y(view, p), &px, &py);
      // The number of picture pixels one window pixel stands for along an axis: 1 at 1:1 or
      // closer, 1 << 2 = 4 at level -2.
      const int64_t spans = view.level >= 0 ? 1 : INT64_C(1) << -view.level;
      EXPECT_TRUE(px <= p && p < px + spans) << "level " << view.level << " column " << p << " shows " << px;
      EXPECT_TRUE(py <= p && p < py + spans) << "level " << view.level << " row " << p << " shows " << py;
    }
}

PICTURE_VIEW picture(int32_t width, int32_t height) {
  PICTURE_VIEW view;
  view.picture_width = width;
  view.picture_height = height;
  return view;
}

TEST(Zoom, KeepsThePixelUnderThePointer) {
  const int32_t w = 640, h = 480;
  for (int64_t x : {0, 1, 100, 333, 639})
    for (int32_t to : {1, 2, 4, -1, -2, -4}) {
      PICTURE_VIEW view = picture(w, h);
      int64_t before_x, before_y, after_x, after_y;
      view_to_picture(view, x, x / 2, &before_x, &before_y);
      // The view starts at level 0, so each of these levels is a real change and must return true.
      // The point 639 at level -4 lies in zoomed column 639 / 16 = 39, so left has to become 39 -
      // 639 = -600, far beyond the half window that a pan allows at 1:1.
      ASSERT_TRUE(view_zoom_about(&view, w, h, to, x, x / 2));
      view_to_picture(view, x, x / 2, &after_x, &after_y);
      const int64_t spans = to >= 0 ? 1 : INT64_C(1) << -to;
      EXPECT_TRUE(after_x <= before_x && before_x < after_x + spans) << x << " to level " << to << ": " << after_x;
      EXPECT_TRUE(after_y <= before_y && before_y < after_y + spans) << x << " to level " << to << ": " << after_y;
    }
}

TEST(Zoom, InAndOutAgainComesBackToTheSameView) {
  PICTURE_VIEW view = picture(3000, 2000);
  view_pan_to(&view, 1024, 744, 900, 500);
  const PICTURE_VIEW start = view;
  for (int step = 1; step <= 4; step++) view_zoom_about(&view, 1024, 744, step, 311, 207);
  for (int step = 3; step >= 0; step--) view_zoom_about(&view, 1024, 744, step, 311, 207);
  EXPECT_EQ(start.left, view.left);
  EXPECT_EQ(start.top, view.top);
  /* Out and in again about the window's middle, as the e2e test does. */
  view_zoom_about(&view, 1024, 744, -2, 512, 372);
  // The middle lies over picture pixel 900 + 512 = 1412, 500 + 372 = 872. Both divide by 4, so
  // going to level -2 and back loses no remainder.
  view_zoom_about(&view, 1024, 744, 0, 512, 372);
  EXPECT_EQ(start.left, view.left);
  EXPECT_EQ(start.top, view.top);
  view_zoom_about(&view, 1024, 744, ZOOM_LEAST - 3, 0, 0);
  EXPECT_EQ(ZOOM_LEAST, view.level);
  // The level asked for is held to ZOOM_LEAST, where the view already is; false says that nothing
  // changed.
  EXPECT_FALSE(view_zoom_about(&view, 1024, 744, ZOOM_LEAST - 1, 0, 0)) << "no further than 1:16";
}

TEST(Zoom, FitsTheWholePictureInTheMiddle) {
  PICTURE_VIEW view = picture(3000, 2000);
  view_fit(&view, 1024, 744);
  EXPECT_EQ(-2, view.level); /* 750x500: at 1:2 it would be 1500 wide */
  // Left is -137 and top -122: a negative offset is margin before the picture starts.
  EXPECT_EQ((750 - 1024) / 2, view.left);
  EXPECT_EQ(-(744 - 500) / 2, view.top);
  view_actual_size(&view);
  EXPECT_EQ(0, view.level);
  EXPECT_EQ(0, view.left);
  EXPECT_EQ(0, view.top);
  PICTURE_VIEW tiny = picture(16, 10);
  view_fit(&tiny, 640, 480);
  EXPECT_EQ(ZOOM_MOST, tiny.level); /* 256x160 */
}

TEST(Zoom, OpensASmallPictureAtTheLargestPowerOfTwoThatFitsFromTheTopLeft) {
  const struct {
    int32_t width, height, expected_level;
  } cases[] = {
      {320, 264, 0},                      /* 640x528 would be too high for 640x480 */
      {320, 240, 1},                      /* exactly the window at 2x */
      {160, 120, 2},                      /* 640x480 at 4x */
      {16, 10, ZOOM_MOST}, {641, 100, 0}, /* wider than the window: 1:1 */
      {3000, 2000, 0},
  };
  for (const auto &c : cases) {
    PICTURE_VIEW view = picture(c.width, c.height);
    // Set to something other than 0, so that the zeros below must come from view_open. Unlike
    // view_fit it never shrinks: 3000x2000 opens at 1:1, cut off by the window.
    view.left = view.top = 7;
    view_open(&view, 640, 480);
    EXPECT_EQ(c.expected_level, view.level) << c.width << "x" << c.height;
    EXPECT_EQ(0, view.left);
    EXPECT_EQ(0, view.top);
  }
}

TEST(Zoom, PansHalfAWindowPastEachEdgeAndNoFurther) {
  PICTURE_VIEW view = picture(640, 480);
  EXPECT_TRUE(view_pan_to(&view, 640, 480, -1000, 1000));
  EXPECT_EQ(-320, view.left);
  EXPECT_EQ(240, view.top);
  // Held to -320, 240, where the view already is, so nothing moves and the answer is false.
  EXPECT_FALSE(view_pan_to(&view, 640, 480, -321, 241));
  PICTURE_VIEW big = picture(3000, 2000);
  view_pan_to(&big, 1024, 744, 5000, -5000);
  // At 2488 the picture's right edge, 3000, falls on window column 512, the middle.
  EXPECT_EQ(3000 - 1024 + 512, big.left);
  EXPECT_EQ(-372, big.top);
}

/* The window's pixels at a view, from sources, drawn as the viewer does. */
SCENE_SOURCE light(int32_t shape, int32_t x, int32_t y, int32_t radius, int r, int g, int b) {
  SCENE_SOURCE s;
  s.shape = shape;
  s.x = x;
  s.y = y;
  s.radius = radius;
  s.r = r;
  s.g = g;
  s.b = b;
  s.falloff = 0.75f;
  return s;
}

// The list built here is used both for whole_, the reference picture drawn at 1:1, and for each
// draw_view_part call, so a difference can only come from the drawing. GoogleTest makes a new
// fixture for each test.
class ZoomedPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    document_.sources = {light(SHAPE_POINT, 40, 30, 70, 255, 120, 0), light(SHAPE_VLINE, 90, 0, 25, 0, 200, 90),
                         light(SHAPE_POINT, 130, 70, 50, 0, 60, 255)};
    SCENE_SOURCE curve = light(SHAPE_CURVE, 0, 0, 20, 200, 0, 200);
    curve.coefficients = {0.5, -1.0, 0.0};
    curve.scale = 60;
    curve.x_offset = 70;
    curve.y_offset = 40;
    document_.sources.push_back(curve);
    ASSERT_EQ(0, scene_document_list(&document_, &list_));
    whole_ = make_bitmap(kWidth, kHeight);
    gradient_render_view(whole_.get(), &list_, 0, 0, 1);
  }
  static const int32_t kWidth = 160, kHeight = 100;
  SCENE_DOCUMENT document_;
  OwnedList list_;
  BitmapPtr whole_;
};

TEST_F(ZoomedPixels, EachIsThePicturePixelBeneathItOrTheMargin) {
  std::mt19937 random(1216);
  const int grey_a = makecol(52, 52, 56), grey_b = makecol(68, 68, 72);
  for (int round = 0; round < 60; round++) {
    PICTURE_VIEW view = picture(kWidth, kHeight);
    view.level = std::uniform_int_distribution<int32_t>(ZOOM_LEAST, ZOOM_MOST)(random);
    // Wide enough for views partly or wholly off the picture: at level 0 it is 160 pixels wide, so
    // a left of 160 or more shows margin alone.
    view.left = std::uniform_int_distribution<int64_t>(-200, 400)(random);
    view.top = std::uniform_int_distribution<int64_t>(-200, 300)(random);
    BitmapPtr window = make_bitmap(120, 90);
    ASSERT_TRUE(draw_view_part(window.get(), &list_, view, 0, 0, 120, 90, 2));
    for (int y = 0; y < 90; y++)
      for (int x = 0; x < 120; x++) {
        int64_t px, py;
        view_to_picture(view, x, y, &px, &py);
        const int got = getpixel(window.get(), x, y);
        // Zoomed out, the window pixel must equal the one picture pixel view_to_picture names, not
        // an average of its block. In the margin either grey passes; their pattern is not checked.
        if (px >= 0 && py >= 0 && px < kWidth && py < kHeight)
          ASSERT_EQ(getpixel(whole_.get(), static_cast<int>(px), static_cast<int>(py)), got)
              << "level " << view.level << " at " << x << "," << y;
        else
          ASSERT_TRUE(got == grey_a || got == grey_b) << "margin at " << x << "," << y;
      }
  }
}

/* A pan keeps what stays in view and draws what came into view; a change
 * draws its part again: either way the window must equal one drawn whole. */
TEST_F(ZoomedPixels, PartsDrawnAfterAPanMatchTheWholeWindow) {
  std::mt19937 random(20261216);
  auto between = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random); };
  const int w = 120, h = 90;
  for (int round = 0; round < 60; round++) {
    PICTURE_VIEW before = picture(kWidth, kHeight);
    before.level = static_cast<int32_t>(between(ZOOM_LEAST, ZOOM_MOST));
    before.left = between(-100, 300);
    before.top = between(-100, 200);
    PICTURE_VIEW after = before;
    // At most one pixel short of the window's size, so at least one column and one row stay in
    // view and the copy below is never empty.
    after.left += between(-w + 1, w - 1);
    after.top += between(-h + 1, h - 1);
    const int dx = static_cast<int>(after.left - before.left), dy = static_cast<int>(after.top - before.top);
    BitmapPtr whole = make_bitmap(w, h), panned = make_bitmap(w, h), scratch = make_bitmap(w, h);
    ASSERT_TRUE(draw_view_part(whole.get(), &list_, after, 0, 0, w, h, 2));
    ASSERT_TRUE(draw_view_part(scratch.get(), &list_, before, 0, 0, w, h, 2));
    // With dx = 30 and dy = -20, the 90x70 pixels at 30,0 go to 0,20. Copying from a second bitmap
    // keeps source and target from overlapping.
    blit(scratch.get(), panned.get(), std::max(dx, 0), std::max(dy, 0), std::max(-dx, 0), std::max(-dy, 0),
         w - std::abs(dx), h - std::abs(dy));
    // The column that came into view, at full height: for dx = 30, columns 90 to 119. With dx = 0
    // its width is 0, and the call must still return true.
    ASSERT_TRUE(draw_view_part(panned.get(), &list_, after, dx > 0 ? w - dx : 0, 0, std::abs(dx), h, 1));
    // The row that came into view, only across the kept columns, as the corner is already drawn:
    // for dx = 30 and dy = -20, 90x20 pixels at 0,0.
    ASSERT_TRUE(draw_view_part(panned.get(), &list_, after, dx > 0 ? 0 : -dx, dy > 0 ? h - dy : 0, w - std::abs(dx),
                               std::abs(dy), 1));
    const int x = static_cast<int>(between(0, w - 1)), y = static_cast<int>(between(0, h - 1));
    // Draws a part that is already right once more, kept inside the window by the bounds w - x and
    // h - y; it must change nothing. The last argument is 1 for the parts and 2 for the whole, so
    // the pixels may not depend on it either.
    ASSERT_TRUE(draw_view_part(panned.get(), &list_, after, x, y, static_cast<int>(between(1, w - x)),
                               static_cast<int>(between(1, h - y)), 1));
    for (int row = 0; row < h; row++)
      ASSERT_EQ(0, memcmp(whole->line[row], panned->line[row], static_cast<size_t>(w) * 4))
          << "level " << before.level << " panned by " << dx << "," << dy << ", row " << row;
  }
}

}  // namespace
