/*
 * Every colour depth written straight into a bitmap's memory: each pixel
 * what makecol and putpixel at that depth store, as the plain reference
 * draws it, on random lists, views and the examples, on several threads.
 * At 8 bits with a random palette, with and without an rgb_map, and with
 * the palette changed between two renders.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "gradient.h"
#include "headless.h"
#include "pixel_target.h"
#include "random_list.h"
#include "reference_render.h"
#include "scenes.h"

namespace {

struct DepthCase {
  const char *case_name;
  int depth;
  bool rgb_map;
};

void PrintTo(const DepthCase &c, std::ostream *out) { *out << c.case_name; }

/* Any 256 colours, each channel 0..63 as a palette holds them. */
void random_palette(PALETTE palette, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> level(0, 63);
  for (int i = 0; i < 256; i++) {
    palette[i].r = static_cast<unsigned char>(level(random));
    palette[i].g = static_cast<unsigned char>(level(random));
    palette[i].b = static_cast<unsigned char>(level(random));
    palette[i].filler = 0;
  }
}

class ColourDepth : public ::testing::TestWithParam<DepthCase> {
 protected:
  void SetUp() override {
    set_color_depth(GetParam().depth);
    if (GetParam().depth != 8) return;
    random_palette(palette_, 1);
    select_palette(palette_);
    if (GetParam().rgb_map) {
      create_rgb_table(&table_, palette_, nullptr);
      rgb_map = &table_;
    }
  }
  void TearDown() override {
    rgb_map = nullptr;
    if (GetParam().depth == 8) unselect_palette();
    set_color_depth(32);
  }

  /* A bitmap of the depth filled with a colour the pictures rarely have. */
  BitmapPtr picture(int w, int h) {
    BitmapPtr bitmap(create_bitmap_ex(GetParam().depth, w, h));
    clear_to_color(bitmap.get(), makecol(7, 77, 177));
    return bitmap;
  }

  /* The engine's view at (left, top) against the reference's, on three
   * threads, byte for byte. */
  void expect_view_as_reference(GRADIENT_LIST *list, int w, int h, int left, int top, const std::string &what) {
    BitmapPtr expected = picture(w, h), actual = picture(w, h);
    reference_render_view(expected.get(), list, left, top);
    PIXEL_TARGET target;
    pixel_target_for_bitmap(&target, actual.get());
    ASSERT_TRUE(writes_directly(&target)) << what;
    gradient_render_view(actual.get(), list, left, top, 3);
    expect_same_bytes(expected.get(), actual.get(), what);
  }

  static void expect_same_bytes(BITMAP *expected, BITMAP *actual, const std::string &what) {
    const size_t row_bytes =
        static_cast<size_t>(expected->w) * static_cast<size_t>((bitmap_color_depth(expected) + 7) / 8);
    for (int y = 0; y < expected->h; y++)
      ASSERT_EQ(0, memcmp(expected->line[y], actual->line[y], row_bytes)) << what << ": row " << y;
  }

  PALETTE palette_;
  RGB_MAP table_;
};

TEST_P(ColourDepth, RandomListsAsMakecolAndPutpixelStoreThem) {
  for_each_random_list(150, [this](GRADIENT_LIST *list, int w, int h, RandomList &random, const std::string &what) {
    expect_view_as_reference(list, w, h, 0, 0, what);
    expect_view_as_reference(list, w, h, random.between(-w, w), random.between(-h, h), what + " in a view");
  });
}

TEST_P(ColourDepth, TheWholePictureOfEachExample) {
  for (int number = 1; number <= EXAMPLE_COUNT; number++) {
    OwnedList list;
    add_example(&list, number);
    BitmapPtr expected = picture(640, 480), actual = picture(640, 480);
    reference_render(expected.get(), &list);
    gradient_render_threads(actual.get(), &list, 4);
    expect_same_bytes(expected.get(), actual.get(), "example " + std::to_string(number));
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, ColourDepth,
                         ::testing::Values(DepthCase{"8 bits with a palette", 8, false},
                                           DepthCase{"8 bits with an rgb_map", 8, true},
                                           DepthCase{"15 bits", 15, false}, DepthCase{"16 bits", 16, false},
                                           DepthCase{"24 bits", 24, false}, DepthCase{"32 bits", 32, false}));

/* The palette's answers are kept between renders, and must be dropped
 * when the program sets another palette. */
TEST(EightBits, APaletteChangedBetweenRendersIsUsed) {
  OwnedList list;
  add_example(&list, 1);
  set_color_depth(8);
  PALETTE first, second;
  random_palette(first, 2);
  random_palette(second, 3);
  for (RGB *palette : {first, second, first}) {
    select_palette(palette);
    BitmapPtr expected(create_bitmap_ex(8, 160, 120)), actual(create_bitmap_ex(8, 160, 120));
    reference_render(expected.get(), &list);
    gradient_render(actual.get(), &list);
    unselect_palette();
    for (int y = 0; y < 120; y++) ASSERT_EQ(0, memcmp(expected->line[y], actual->line[y], 160)) << "row " << y;
  }
  set_color_depth(32);
}

/* A render keeps to the palette it began with, though the program changes
 * the palette while it runs: the colours it has not yet looked up are
 * found in its own copy, not in the palette of the moment. */
TEST(EightBits, APaletteChangedDuringARenderIsNotUsedByIt) {
  OwnedList list;
  add_example(&list, 1);
  set_color_depth(8);
  static PALETTE first, second;
  random_palette(first, 4);
  random_palette(second, 5);
  select_palette(first);
  BitmapPtr expected(create_bitmap_ex(8, 160, 120)), actual(create_bitmap_ex(8, 160, 120));
  reference_render(expected.get(), &list);
  /* Another palette looked at, so that the first's answers are not kept
   * from an earlier render, then the first again. */
  select_palette(second);
  makecol8(1, 2, 3);
  select_palette(first);
  static int rows_seen;
  rows_seen = 0;
  gradient_set_cancel(
      [](void *) {
        if (++rows_seen == 10) memcpy(_current_palette, second, sizeof(PALETTE));
        return 0;
      },
      nullptr);
  gradient_render_threads(actual.get(), &list, 1);
  gradient_set_cancel(gradient_cancel_on_escape, nullptr);
  unselect_palette();
  set_color_depth(32);
  ASSERT_GE(rows_seen, 10) << "the palette was not changed during the render";
  for (int y = 0; y < 120; y++) ASSERT_EQ(0, memcmp(expected->line[y], actual->line[y], 160)) << "row " << y;
}

}  // namespace
