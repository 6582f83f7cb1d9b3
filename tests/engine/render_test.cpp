/*
 * The renderer: distances, the range test, the falloff factor, the
 * single-precision sums and their clamp, the visiting order, the escape key
 * and the curves' preparation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gradient.h"
#include "headless.h"
#include "scenes.h"

namespace {

const Rgb kBlack = {0, 0, 0};
const Rgb kRed = {255, 0, 0};

TEST(Distance, ByShape) {
  // Zero-initialised, so the curve pointer stays null, which the last check relies on.
  GRADIENT_SOURCE s = {};
  s.x = 3;
  s.y = 7;
  s.shape = SHAPE_POINT;
  // The point is at (3, 7), so the offsets are 3 and 4 and the distance is 5. A line measures
  // along one axis only: row 9 is 2 from row 7, and column 100 is 97 from column 3.
  EXPECT_EQ(5.0f, gradient_distance(0, 3, &s));
  s.shape = SHAPE_HLINE;
  EXPECT_EQ(2.0f, gradient_distance(100, 9, &s));
  s.shape = SHAPE_VLINE;
  EXPECT_EQ(97.0f, gradient_distance(100, 9, &s));
  s.shape = SHAPE_FLAT;
  s.x = -60;
  // A flat source ignores the pixel: its distance is the magnitude of its own x, here 60 for -60.
  EXPECT_EQ(60.0f, gradient_distance(100, 9, &s));
  s.shape = 5;
  EXPECT_EQ(0.0f, gradient_distance(100, 9, &s));
  s.shape = SHAPE_CURVE;
  EXPECT_EQ(0.0f, gradient_distance(100, 9, &s)) << "no curve";
}

// Taking the difference or the magnitude in 32-bit integers would overflow here. Floats near 2^31
// lie 256 apart, so the added 5 rounds away and both expected values are the same number.
TEST(Distance, ExtremeCoordinatesStayDefined) {
  GRADIENT_SOURCE s = {};
  s.shape = SHAPE_HLINE;
  s.y = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(2147483648.0f + 5.0f, gradient_distance(0, 5, &s));
  s.shape = SHAPE_FLAT;
  s.x = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(2147483648.0f, gradient_distance(0, 0, &s));
}

TEST(Render, EmptyListPaintsBlack) {
  OwnedList list;
  BitmapPtr bitmap = render(&list, 7, 5);
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 7; x++) ASSERT_EQ(kBlack, pixel_at(bitmap.get(), x, y));
}

TEST(Render, MissingBitmapOrListChangesNothing) {
  OwnedList list;
  GRADIENT_CURVE *curve = curve_create(0, 1, 0, 0, 0.0);
  add_source(&list, SHAPE_CURVE, BLEND_ADD, 0, 0, kRed, 5, 1.0f, 1.0f, curve);
  // With no bitmap the call must leave before it prepares the curves, since a sampled curve would
  // have a width and a table.
  gradient_render(nullptr, &list);
  EXPECT_EQ(0, curve->width);
  EXPECT_EQ(nullptr, curve->table);
  BitmapPtr bitmap = make_bitmap(4, 4, {9, 8, 7});
  gradient_render(bitmap.get(), nullptr);
  EXPECT_EQ((Rgb{9, 8, 7}), pixel_at(bitmap.get(), 2, 2));
}

struct PointCase {
  int x, y;
  int red;
};

class RedPointAtOrigin : public ::testing::TestWithParam<PointCase> {};

// With the default strength and falloff, red is 255 x (1 - distance / 500), cut to a whole number.
// At (0, 250) that is 255 x 0.5 = 127.5, so 127.
TEST_P(RedPointAtOrigin, Pixel) {
  OwnedList list;
  add_source(&list, SHAPE_POINT, BLEND_ADD, 0, 0, kRed, 500);
  // 401 pixels each way so that (300, 400), at distance 500, and (400, 0) both lie inside the
  // picture.
  BitmapPtr bitmap = render(&list, 401, 401);
  EXPECT_EQ((Rgb{GetParam().red, 0, 0}), pixel_at(bitmap.get(), GetParam().x, GetParam().y));
}

INSTANTIATE_TEST_SUITE_P(Radius500, RedPointAtOrigin,
                         ::testing::Values(PointCase{0, 0, 255}, PointCase{0, 250, 127} /* 127.5 truncated */,
                                           PointCase{300, 400, 0} /* at the radius itself */,
                                           PointCase{400, 0, 51} /* 1 - 0.8 rounds above 0.2 */));

/* A flat source of level 100 has distance 0, so its factor is its strength:
 * channel x strength is the sum at every pixel. */
struct SumCase {
  const char *name;
  int channel;
  float strength;
  // The expected channel, after the fraction is dropped and the result held to 0..255.
  int value;
};

class SumToChannel : public ::testing::TestWithParam<SumCase> {};

TEST_P(SumToChannel, TruncatesThenClamps) {
  OwnedList list;
  add_source(&list, SHAPE_FLAT, BLEND_ADD, 100, 0, {GetParam().channel, 0, 0}, 0, GetParam().strength);
  BitmapPtr bitmap = render(&list, 2, 2);
  EXPECT_EQ(GetParam().value, pixel_at(bitmap.get(), 1, 1).r) << GetParam().name;
}

const float kInf = std::numeric_limits<float>::infinity();

// The huge and infinite sums don't fit an int, so converting them before limiting them would be
// undefined. A NaN, whether given as the strength or made by 0 x infinity, must come out as 0.
INSTANTIATE_TEST_SUITE_P(Sums, SumToChannel,
                         ::testing::Values(SumCase{"254.99", 1, 254.99f, 254}, SumCase{"between -1 and 0", 1, -0.5f, 0},
                                           SumCase{"exactly 255", 255, 1.0f, 255},
                                           SumCase{"far above", 255, 1e30f, 255}, SumCase{"far below", 255, -1e30f, 0},
                                           SumCase{"plus infinity", 1, kInf, 255},
                                           SumCase{"minus infinity", 1, -kInf, 0},
                                           SumCase{"not a number", 1, std::nanf(""), 0},
                                           SumCase{"zero times infinity", 0, kInf, 0}));

// The sum is -100 + 300 = 200. Clamping after each source would turn -100 into 0 first and end at
// 255.
TEST(Render, ClampsOnlyTheFinalSums) {
  OwnedList list;
  add_source(&list, SHAPE_FLAT, BLEND_ADD, 100, 0, {300, 0, 0}, 0);
  add_source(&list, SHAPE_FLAT, BLEND_SUBTRACT, 100, 0, {100, 0, 0}, 0);
  EXPECT_EQ(200, pixel_at(render(&list, 1, 1).get(), 0, 0).r);
}

// Sums kept in double would give 1 in both orders, so this also holds the renderer to single
// precision.
TEST(Render, NewestSourceIsSummedFirst) {
  /* 2^24 + 1 is not a float: the order of the three sums shows. */
  auto red_of = [](bool big_first) {
    OwnedList list;
    const float big = 16777216.0f;
    // Added first, so visited last: its blend is the opposite of what big_first asks of the first
    // visit.
    add_source(&list, SHAPE_FLAT, big_first ? BLEND_SUBTRACT : BLEND_ADD, 100, 0, {1, 0, 0}, 0, big);
    add_source(&list, SHAPE_FLAT, BLEND_ADD, 100, 0, {1, 0, 0}, 0, 1.0f);
    add_source(&list, SHAPE_FLAT, big_first ? BLEND_ADD : BLEND_SUBTRACT, 100, 0, {1, 0, 0}, 0, big);
    return pixel_at(render(&list, 1, 1).get(), 0, 0).r;
  };
  EXPECT_EQ(0, red_of(true));  /* visited: +2^24, +1 (lost), -2^24 */
  EXPECT_EQ(1, red_of(false)); /* visited: -2^24, +1, +2^24 */
}

/* Sources that must leave every pixel alone, next to a flat grey base. */
struct SilentCase {
  const char *name;
  int shape, blend, radius;
  float falloff;
  // Makes the test negate the radius in the list after the source has been added.
  bool negative_radius;
};

class SilentSource : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentSource, ChangesNoPixel) {
  const SilentCase &c = GetParam();
  OwnedList list;
  // Level 50 gives a factor of one half, so 200 becomes the grey 100 expected at every pixel.
  add_source(&list, SHAPE_FLAT, BLEND_ADD, 50, 0, {200, 200, 200}, 0);
  // Placed at (3, 2), the middle of the 7 x 5 picture, so that one pixel is at distance 0. With
  // falloff 0 the power (distance / radius)^0 is 1 everywhere, and the factor 1 - 1 is 0.
  add_source(&list, c.shape, c.blend, 3, 2, {255, 255, 255}, c.radius, 1.0f, c.falloff);
  // The newest source is the head of the list, so this changes the one just added and not the grey
  // base.
  if (c.negative_radius) list.list.head->radius = -c.radius;
  BitmapPtr bitmap = render(&list, 7, 5);
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 7; x++) ASSERT_EQ((Rgb{100, 100, 100}), pixel_at(bitmap.get(), x, y)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Silent, SilentSource,
                         ::testing::Values(SilentCase{"radius 0, even at distance 0", SHAPE_POINT, BLEND_ADD, 0, 1.0f,
                                                      false},
                                           SilentCase{"negative radius", SHAPE_POINT, BLEND_ADD, 50, 1.0f, true},
                                           SilentCase{"falloff 0", SHAPE_POINT, BLEND_ADD, 50, 0.0f, false},
                                           SilentCase{"unknown blend", SHAPE_POINT, 2, 50, 1.0f, false},
                                           SilentCase{"unknown blend, unknown shape", 9, -1, 50, 1.0f, false}));

TEST(Render, AtTheRadiusTheFactorIsZero) {
  OwnedList list;
  add_source(&list, SHAPE_VLINE, BLEND_ADD, 0, 0, kRed, 4);
  BitmapPtr bitmap = render(&list, 6, 1);
  EXPECT_EQ(255, pixel_at(bitmap.get(), 0, 0).r);
  // One column from the line with radius 4 the factor is 1 - 1/4, and 255 x 0.75 = 191.25 is cut
  // to 191.
  EXPECT_EQ(191, pixel_at(bitmap.get(), 1, 0).r);
  EXPECT_EQ(0, pixel_at(bitmap.get(), 4, 0).r);
}

TEST(Render, UnknownShapeAndCurvelessCurveMeasureZero) {
  for (int shape : {SHAPE_CURVE, 5, -1}) {
    OwnedList list;
    add_source(&list, shape, BLEND_ADD, 0, 0, {10, 20, 30}, 1, 2.0f);
    BitmapPtr bitmap = render(&list, 3, 3);
    // Pixel (2, 2) is about 2.8 from the source's place, beyond the radius of 1, so it is lit only
    // if the distance is taken as 0. The factor is then the strength, 2, which doubles the colour.
    EXPECT_EQ((Rgb{20, 40, 60}), pixel_at(bitmap.get(), 2, 2)) << shape;
  }
}

TEST(Render, NegativeFalloffAtDistanceZero) {
  /* p is infinite: the factor is minus infinity, and 0 x infinity is NaN. */
  OwnedList list;
  add_source(&list, SHAPE_POINT, BLEND_SUBTRACT, 0, 0, {255, 0, 255}, 10, 1.0f, -1.0f);
  // Subtracting 255 x minus infinity sends red and blue to plus infinity, clamped to 255, while
  // green's NaN ends as 0.
  EXPECT_EQ((Rgb{255, 0, 255}), pixel_at(render(&list, 1, 1).get(), 0, 0));
}

TEST(Render, FirstExampleKnownPixels) {
  OwnedList list;
  add_first_example(&list);
  BitmapPtr bitmap = render(&list, 640, 480);
  EXPECT_EQ((Rgb{255, 255, 142}), pixel_at(bitmap.get(), 0, 0));
  EXPECT_EQ((Rgb{255, 127, 174}), pixel_at(bitmap.get(), 320, 240));
}

TEST(Render, WritesEveryPixelOnceInRowOrder) {
  OwnedList list;
  add_first_example(&list);
  BitmapPtr bitmap = make_bitmap(9, 4);
  int next = 0;
  bool in_order = true;
  {
    // Each write must land on the next index in row order, so a skipped, repeated or swapped pixel
    // shows. After a mismatch the && stops the count as well.
    PixelSpy spy(bitmap.get(), [&](int x, int y) { in_order = in_order && (y * 9 + x == next++); });
    gradient_render(bitmap.get(), &list);
  }
  EXPECT_TRUE(in_order);
  // 9 x 4 pixels; order alone would not notice a render that ended early.
  EXPECT_EQ(36, next);
}

TEST(Render, EscapeCutsRowsShortWhileDown) {
  /* Escape goes down after pixel (3, 1) and up again after pixel (0, 4). */
  OwnedList list;
  add_source(&list, SHAPE_FLAT, BLEND_ADD, 100, 0, kRed, 0);
  BitmapPtr bitmap = make_bitmap(6, 6, {0, 0, 9});
  {
    PixelSpy spy(bitmap.get(), [](int x, int y) {
      if (x == 3 && y == 1) key[KEY_ESC] = 1;
      if (x == 0 && y == 4) key[KEY_ESC] = 0;
    });
    gradient_render(bitmap.get(), &list);
  }
  // The key state is global, so it is released here for the tests that follow.
  key[KEY_ESC] = 0;
  // The key is read after each pixel, so a row begun while it is down still gets its first one.
  // Row 1 stops after column 3, and rows 2 and 3 get one pixel each. In row 4 the key is up again
  // by the time it is read after the first pixel, so the row is finished.
  const char *expected[] = {"RRRRRR", "RRRR..", "R.....", "R.....", "RRRRRR", "RRRRRR"};
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 6; x++)
      EXPECT_EQ(expected[y][x] == 'R' ? kRed : (Rgb{0, 0, 9}), pixel_at(bitmap.get(), x, y)) << x << "," << y;
}

/* The plain path asks a program's own cancel function just as it reads
 * escape: the same rows cut short at the same pixels. */
TEST(Render, AProgramsCancelFunctionCutsRowsAsEscapeDoes) {
  OwnedList list;
  add_source(&list, SHAPE_FLAT, BLEND_ADD, 100, 0, kRed, 0);
  BitmapPtr bitmap = make_bitmap(6, 6, {0, 0, 9});
  // Static, so that the spy's lambda can set it without capturing it; the cancel function reads
  // the same flag through its pointer.
  static bool stop = false;
  gradient_set_cancel([](void *flag) { return *static_cast<bool *>(flag) ? 1 : 0; }, &stop);
  // If escape were still read, every row would end after its first pixel.
  key[KEY_ESC] = 1; /* means nothing now */
  {
    PixelSpy spy(bitmap.get(), [](int x, int y) {
      if (x == 3 && y == 1) stop = true;
      if (x == 0 && y == 4) stop = false;
    });
    gradient_render(bitmap.get(), &list);
  }
  key[KEY_ESC] = 0;
  // The cancel function outlives this test, so the one that reads escape is put back.
  gradient_set_cancel(gradient_cancel_on_escape, nullptr);
  const char *expected[] = {"RRRRRR", "RRRR..", "R.....", "R.....", "RRRRRR", "RRRRRR"};
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 6; x++)
      EXPECT_EQ(expected[y][x] == 'R' ? kRed : (Rgb{0, 0, 9}), pixel_at(bitmap.get(), x, y)) << x << "," << y;
}

TEST(Render, CurvesAreResampledOnlyWhenTheWidthChanges) {
  OwnedList list;
  GRADIENT_CURVE *curve = curve_create(0, 1, 0, 3, 0.0); /* row 3 everywhere */
  add_source(&list, SHAPE_CURVE, BLEND_ADD, 0, 0, kRed, 1, 1.0f, 1.0f, curve);
  BitmapPtr bitmap = render(&list, 8, 8);
  EXPECT_EQ(255, pixel_at(bitmap.get(), 5, 3).r);
  ASSERT_EQ(8, curve->width);
  // Row 6 is still inside the picture, and with radius 1 only the curve's own row is lit, so the
  // red pixel moves from row 3 to row 6 if the table is reused.
  curve->table[5] = 6; /* a mark that only a rebuild would undo */
  gradient_render(bitmap.get(), &list);
  EXPECT_EQ(0, pixel_at(bitmap.get(), 5, 3).r);
  EXPECT_EQ(255, pixel_at(bitmap.get(), 5, 6).r);
  BitmapPtr wider = render(&list, 9, 8);
  EXPECT_EQ(9, curve->width);
  // The new width forces a rebuild, which replaces the mark with the curve's true row.
  EXPECT_EQ(3, curve->table[5]);
  EXPECT_EQ(255, pixel_at(wider.get(), 5, 3).r);
}

TEST(Render, CurveOfAnotherShapeIsStillPrepared) {
  OwnedList list;
  GRADIENT_CURVE *curve = curve_create(0, 1, 0, 3, 0.0);
  // A point takes its distance from its own place and not from the curve, yet the renderer must
  // still sample the attached curve and clear its dirty flag.
  add_source(&list, SHAPE_POINT, BLEND_ADD, 0, 0, kRed, 1, 1.0f, 1.0f, curve);
  render(&list, 5, 5);
  EXPECT_EQ(5, curve->width);
  EXPECT_EQ(0, curve->dirty);
}

}  // namespace
