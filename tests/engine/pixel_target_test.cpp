/*
 * Rows written straight into a bitmap's memory: taken only when that is
 * what putpixel would do. Each condition that fails sends the renderer
 * through putpixel, and the picture is still the reference's; the escape
 * key still cuts rows short on the direct path, held from the start or
 * pressed in the middle of a row.
 */
#include "pixel_target.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "gradient.h"
#include "headless.h"
#include "reference_render.h"
#include "scenes.h"

namespace {

const Rgb kFill = {7, 77, 177}; /* a colour example 1 never has */

BitmapPtr reference_picture(GRADIENT_LIST *list, int w, int h) {
  BitmapPtr bitmap = make_bitmap(w, h, kFill);
  reference_render(bitmap.get(), list);
  return bitmap;
}

/* Pixels of a and b (any depth) that differ. */
int differing(BITMAP *a, BITMAP *b) {
  int count = 0;
  for (int y = 0; y < a->h; y++)
    for (int x = 0; x < a->w; x++) count += getpixel(a, x, y) != getpixel(b, x, y);
  return count;
}

bool writes_directly(BITMAP *bitmap) {
  PIXEL_TARGET target;
  pixel_target_for_bitmap(&target, bitmap);
  return writes_directly(&target);
}

TEST(DirectWrite, APlainMemoryBitmapIsWrittenDirectly) {
  BitmapPtr bitmap = make_bitmap(4, 4);
  PIXEL_TARGET target;
  pixel_target_for_bitmap(&target, bitmap.get());
  ASSERT_EQ(WRITE_WORDS32, target.write);
  EXPECT_EQ(makecol(255, 0, 0), 255 << target.r_shift);
  EXPECT_EQ(makecol(0, 0, 255), 255 << target.b_shift);
  EXPECT_EQ(0u, target.fixed_bits);
}

/* Sets a condition up on the bitmap, and back down afterwards. */
struct Condition {
  const char *what;
  std::function<void(BITMAP *)> set_up;
  std::function<void(BITMAP *)> set_down;
};

class FailedCondition : public ::testing::TestWithParam<Condition> {};

/* Each renders the same scene with the condition in force for the engine
 * and for the reference alike, and they must agree. */
TEST_P(FailedCondition, GoesThroughPutpixelAndDrawsTheSame) {
  OwnedList list;
  add_first_example(&list);
  BitmapPtr expected = make_bitmap(160, 120, kFill);
  BitmapPtr actual = make_bitmap(160, 120, kFill);
  GetParam().set_up(expected.get());
  reference_render(expected.get(), &list);
  GetParam().set_down(expected.get());
  GetParam().set_up(actual.get());
  EXPECT_FALSE(writes_directly(actual.get())) << GetParam().what;
  gradient_render(actual.get(), &list);
  GetParam().set_down(actual.get());
  EXPECT_EQ(0, differing(expected.get(), actual.get())) << GetParam().what;
}

/* Another putpixel: the library's, with the lowest bit flipped. */
GFX_VTABLE replaced_vtable;
void flipping_putpixel(BITMAP *bitmap, int x, int y, int colour) { _linear_putpixel32(bitmap, x, y, colour ^ 1); }

INSTANTIATE_TEST_SUITE_P(Conditions, FailedCondition,
                         ::testing::Values(Condition{"a clip rectangle inside the bitmap",
                                                     [](BITMAP *b) { set_clip_rect(b, 10, 5, 149, 99); },
                                                     [](BITMAP *b) { set_clip_rect(b, 0, 0, b->w - 1, b->h - 1); }},
                                           Condition{"XOR drawing",
                                                     [](BITMAP *) { drawing_mode(DRAW_MODE_XOR, nullptr, 0, 0); },
                                                     [](BITMAP *) { solid_mode(); }},
                                           Condition{"a replaced putpixel",
                                                     [](BITMAP *b) {
                                                       replaced_vtable = *b->vtable;
                                                       replaced_vtable.putpixel = flipping_putpixel;
                                                       b->vtable = &replaced_vtable;
                                                     },
                                                     [](BITMAP *b) { b->vtable = &__linear_vtable32; }}));

/* A sub-bitmap of a memory bitmap (a band of a picture, a strip a pan
 * brings into view) is written directly, within its own rectangle: every
 * pixel of the parent outside it stays. A sub-bitmap of that one too. */
TEST(DirectWrite, ASubBitmapOfAMemoryBitmapIsWrittenDirectlyWithinItself) {
  OwnedList list;
  add_first_example(&list);
  BitmapPtr expected_parent = make_bitmap(200, 150, kFill);
  BitmapPtr actual_parent = make_bitmap(200, 150, kFill);
  BitmapPtr expected(create_sub_bitmap(expected_parent.get(), 20, 10, 160, 120));
  BitmapPtr actual(create_sub_bitmap(actual_parent.get(), 20, 10, 160, 120));
  reference_render(expected.get(), &list);
  EXPECT_TRUE(writes_directly(actual.get()));
  gradient_render(actual.get(), &list);
  EXPECT_EQ(0, differing(expected_parent.get(), actual_parent.get()));

  BitmapPtr expected_inner(create_sub_bitmap(expected.get(), 7, 3, 33, 50));
  BitmapPtr actual_inner(create_sub_bitmap(actual.get(), 7, 3, 33, 50));
  reference_render_view(expected_inner.get(), &list, 47, -5);
  EXPECT_TRUE(writes_directly(actual_inner.get()));
  gradient_render_view(actual_inner.get(), &list, 47, -5, 2);
  EXPECT_EQ(0, differing(expected_parent.get(), actual_parent.get()));
}

/* makecol packs for the current depth, whatever the bitmap's. */
TEST(DirectWrite, ABitmapOfADepthOtherThanTheCurrentGoesThroughPutpixel) {
  OwnedList list;
  add_first_example(&list);
  BitmapPtr expected(create_bitmap_ex(16, 160, 120));
  BitmapPtr actual(create_bitmap_ex(16, 160, 120));
  clear_to_color(expected.get(), 0);
  clear_to_color(actual.get(), 0);
  reference_render(expected.get(), &list);
  EXPECT_FALSE(writes_directly(actual.get()));
  gradient_render(actual.get(), &list);
  EXPECT_EQ(0, differing(expected.get(), actual.get()));
}

TEST(DirectWrite, OtherChannelShiftsArePackedAsMakecolPacksThem) {
  OwnedList list;
  add_first_example(&list);
  std::swap(_rgb_r_shift_32, _rgb_b_shift_32);
  BitmapPtr expected = reference_picture(&list, 160, 120);
  BitmapPtr actual = make_bitmap(160, 120, kFill);
  const bool direct = writes_directly(actual.get());
  gradient_render(actual.get(), &list);
  std::swap(_rgb_r_shift_32, _rgb_b_shift_32);
  EXPECT_TRUE(direct);
  EXPECT_EQ(0, differing(expected.get(), actual.get()));
}

TEST(DirectWrite, EscapeHeldFromTheStartLeavesOnePixelARow) {
  OwnedList list;
  add_first_example(&list);
  BitmapPtr expected = reference_picture(&list, 64, 48);
  BitmapPtr actual = make_bitmap(64, 48, kFill);
  ASSERT_TRUE(writes_directly(actual.get()));
  key[KEY_ESC] = 1;
  gradient_render(actual.get(), &list);
  key[KEY_ESC] = 0;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++)
      ASSERT_EQ(x == 0 ? pixel_at(expected.get(), x, y) : kFill, pixel_at(actual.get(), x, y)) << x << "," << y;
}

/* A program's own cancel function, on the fast path and on every thread:
 * one that always answers yes leaves one pixel a row, as escape held does,
 * and escape then means nothing; none draws the whole picture with escape
 * held. The default comes back with it. */
int always_cancel(void *calls) {
  ++*static_cast<std::atomic<int> *>(calls);
  return 1;
}

TEST(DirectWrite, AProgramsCancelFunctionCutsRowsInsteadOfEscape) {
  OwnedList list;
  add_first_example(&list);
  BitmapPtr expected = reference_picture(&list, 64, 48);
  std::atomic<int> calls{0};
  BitmapPtr cut = make_bitmap(64, 48, kFill), whole = make_bitmap(64, 48, kFill);
  ASSERT_TRUE(writes_directly(cut.get()));
  gradient_set_cancel(always_cancel, &calls);
  gradient_render_threads(cut.get(), &list, 3);
  gradient_set_cancel(nullptr, nullptr);
  key[KEY_ESC] = 1;
  gradient_render_threads(whole.get(), &list, 3);
  gradient_set_cancel(gradient_cancel_on_escape, nullptr);
  key[KEY_ESC] = 0;
  EXPECT_EQ(48, calls.load()) << "once a row, after its first pixel";
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++) {
      ASSERT_EQ(x == 0 ? pixel_at(expected.get(), x, y) : kFill, pixel_at(cut.get(), x, y)) << x << "," << y;
      ASSERT_EQ(pixel_at(expected.get(), x, y), pixel_at(whole.get(), x, y)) << x << "," << y;
    }
}

/* Escape pressed by another thread as soon as a pixel of row 40 is drawn,
 * as the keyboard's own thread would: wherever the renderer sees it, the
 * rows before are whole, that row ends after some pixel, and every later
 * row has only its first pixel. The picture is tall, so that the render
 * still runs a few milliseconds after row 40, for that thread to be
 * scheduled on a busy machine. */
TEST(DirectWrite, EscapePressedInTheMiddleOfARowCutsTheRestShort) {
  OwnedList list;
  add_first_example(&list);
  const int w = 640, h = 2400;
  BitmapPtr expected = reference_picture(&list, w, h);
  for (int attempt = 0; attempt < 20; attempt++) {
    BitmapPtr actual = make_bitmap(w, h, kFill);
    ASSERT_TRUE(writes_directly(actual.get()));
    const int watched = makecol(kFill.r, kFill.g, kFill.b);
    std::atomic<bool> done{false};
    std::thread keyboard([&] {
      auto *row = reinterpret_cast<volatile int *>(actual->line[40]);
      while (row[320] == watched && !done) {
      }
      key[KEY_ESC] = 1;
    });
    gradient_render(actual.get(), &list);
    done = true;
    keyboard.join();
    key[KEY_ESC] = 0;

    int stop_row = -1, drawn_in_stop_row = w;
    for (int y = 0; y < h && stop_row < 0; y++)
      for (int x = 0; x < w; x++)
        if (pixel_at(actual.get(), x, y) == kFill) {
          stop_row = y;
          drawn_in_stop_row = x;
          break;
        }
    if (stop_row < 0) continue; /* the render ended before the key went down: again */
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const bool drawn = y < stop_row || (y == stop_row && x < drawn_in_stop_row) || x == 0;
        ASSERT_EQ(drawn ? pixel_at(expected.get(), x, y) : kFill, pixel_at(actual.get(), x, y))
            << "pixel " << x << "," << y << " with escape seen in row " << stop_row << " after " << drawn_in_stop_row
            << " pixels";
      }
    ASSERT_GE(stop_row, 40);
    ASSERT_GT(drawn_in_stop_row, 0);
    return;
  }
  FAIL() << "the render always ended before escape went down";
}

}  // namespace
