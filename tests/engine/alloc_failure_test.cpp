/*
 * Running out of memory, by failing the engine's allocations one at a time:
 * every operation leaves its documented state and nothing leaked.
 */
#include <gtest/gtest.h>

#include "allocations.h"
#include "gradient.h"
#include "headless.h"
#include "scenes.h"

namespace {

// Each test arms an AllocationWatch with fail_after(n), which lets n allocations through and fails
// the next, then runs an engine call and checks the state it leaves. Two tests raise n from 0
// until a run meets no failure, so each allocation fails once. The others arm the watch with 0
// just before the call under test, so whatever that call needs must be allocated earlier. Where
// live_blocks is read, it must be 0 once everything is released.
TEST(OutOfMemory, CurveCreateReleasesWhatItHad) {
  for (int successes = 0;; successes++) {
    AllocationWatch watch;
    watch.fail_after(successes);
    GRADIENT_CURVE *curve = curve_create(2, 10, 0, 0, 1.0, 2.0, 3.0);
    if (!watch.failure_happened()) {
      ASSERT_NE(nullptr, curve);
      EXPECT_EQ(2, successes) << "the record and its coefficients";
      curve_destroy(curve);
      EXPECT_EQ(0u, watch.live_blocks());
      break;
    }
    EXPECT_EQ(nullptr, curve) << successes;
    // With one success the record exists when the coefficients fail, so curve_create itself has to
    // free the record.
    EXPECT_EQ(0u, watch.live_blocks()) << successes;
  }
}

TEST(OutOfMemory, CurveUpdateKeepsTheCurveDirtyAndTriesAgain) {
  AllocationWatch watch;
  GRADIENT_CURVE *curve = curve_create(3, 320, 320, 240, -1.0, 0.0, 0.0, 0.0);
  curve_set_width(curve, 640);
  ASSERT_EQ(0, curve_update(curve));
  // The new width makes the 640-wide table out of date, so the next update has to allocate.
  curve_set_width(curve, 320);
  watch.fail_after(0);
  EXPECT_EQ(-1, curve_update(curve));
  EXPECT_TRUE(watch.failure_happened());
  EXPECT_EQ(nullptr, curve->table);
  EXPECT_NE(0, curve->dirty);
  // Only one allocation fails, so the same call now succeeds without arming the watch again.
  EXPECT_EQ(0, curve_update(curve));
  EXPECT_EQ(560, curve->table[0]);
  curve_destroy(curve);
  EXPECT_EQ(0u, watch.live_blocks());
}

TEST(OutOfMemory, ListAddLeavesTheListAndTheCurveAlone) {
  AllocationWatch watch;
  OwnedList list;
  add_source(&list, SHAPE_POINT, BLEND_ADD, 0, 0, {1, 2, 3}, 10);
  GRADIENT_SOURCE *head = list.list.head;
  GRADIENT_CURVE *curve = curve_create(0, 1, 0, 0, 0.0);
  watch.fail_after(0);
  EXPECT_EQ(-1, gradient_list_add(&list, SHAPE_CURVE, BLEND_ADD, 1.0f, 1.0f, 0, 0, 1, 2, 3, 4, curve));
  EXPECT_EQ(1, list.list.count);
  EXPECT_EQ(head, list.list.head);
  EXPECT_TRUE(watch.is_live(curve));
  // A failed add does not take the curve over, so the caller still has to destroy it.
  curve_destroy(curve);
  gradient_list_clear(&list);
  EXPECT_EQ(0u, watch.live_blocks());
}

TEST(OutOfMemory, FirstExampleWithAnyAllocationMissingLeaksNothing) {
  for (int successes = 0;; successes++) {
    AllocationWatch watch;
    watch.fail_after(successes);
    GRADIENT_LIST list;
    gradient_list_init(&list);
    add_first_example(&list);
    // A run that loses a source counts 5 and is allowed one more; a run that loses only a curve
    // still counts 6.
    bool failed = watch.failure_happened();
    /* A lost source is missing; a lost curve leaves its source without one. */
    EXPECT_EQ(6, list.count + (failed && list.count < 6 ? 1 : 0)) << successes;
    gradient_list_clear(&list);
    EXPECT_EQ(0u, watch.live_blocks()) << successes;
    if (!failed) break;
  }
}

TEST(OutOfMemory, CurveWithoutTableMeasuresZeroUntilRebuilt) {
  OwnedList list;
  GRADIENT_CURVE *curve = curve_create(0, 1, 0, 100, 0.0); /* row 100, far away */
  add_source(&list, SHAPE_CURVE, BLEND_ADD, 0, 0, {255, 0, 0}, 10, 1.0f, 1.0f, curve);
  BitmapPtr bitmap = make_bitmap(4, 4);
  {
    // The inner scope ends the watch before the second render. Pixel (3, 3) is 97 rows from the
    // curve, well beyond the radius of 10, so it turns black once a table exists.
    AllocationWatch watch;
    watch.fail_after(0);
    gradient_render(bitmap.get(), &list);
    EXPECT_TRUE(watch.failure_happened());
  }
  EXPECT_EQ(255, pixel_at(bitmap.get(), 3, 3).r) << "no table: distance 0, full colour";
  EXPECT_NE(0, curve->dirty);
  gradient_render(bitmap.get(), &list);
  EXPECT_EQ(0, pixel_at(bitmap.get(), 3, 3).r) << "the table is rebuilt";
}

}  // namespace
