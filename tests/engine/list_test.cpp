/*
 * The source list: order, count, the fields stored and normalised on the
 * way in, clearing, and calls without a list; and the library's version.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "allocations.h"
#include "gradient.h"
#include "headless.h"
#include "scenes.h"

namespace {

// The list starts with a false count and an unusable pointer, so init passes only if it overwrites
// both without following head.
TEST(List, InitMakesAnEmptyList) {
  GRADIENT_LIST list = {7, reinterpret_cast<GRADIENT_SOURCE *>(0x1)};
  EXPECT_EQ(0, gradient_list_init(&list));
  EXPECT_EQ(0, list.count);
  EXPECT_EQ(nullptr, list.head);
}

/* A record (as C99's designated initialisers fill one) gives the list what
 * the positional call gives it, curve and all; setting from a record keeps
 * the source's own curve and place. */
TEST(List, TakesASourceRecordAsThePositionalCallTakesItsValues) {
  // Both lists get equal values but separate curves, because each list releases the curves it owns
  // when it goes out of scope.
  OwnedList by_record, by_position;
  GRADIENT_SOURCE values{};
  values.shape = SHAPE_CURVE;
  values.blend = BLEND_SUBTRACT;
  values.strength = 0.5f;
  values.falloff = 3.0f;
  values.x = -4;
  values.y = 9;
  values.r = 1, values.g = 2, values.b = 3;
  values.radius = -70;
  values.curve = curve_create(1, 10, 5, 6, 1.0, 0.0);
  values.next = reinterpret_cast<GRADIENT_SOURCE *>(0x1); /* never looked at */
  ASSERT_EQ(0, gradient_list_add_source(&by_record.list, &values));
  ASSERT_EQ(0, gradient_list_add(&by_position.list, SHAPE_CURVE, BLEND_SUBTRACT, 0.5f, 3.0f, -4, 9, 1, 2, 3, -70,
                                 curve_create(1, 10, 5, 6, 1.0, 0.0)));
  // These are references into the lists, so a also shows what gradient_source_set_values changes
  // in place further down.
  const GRADIENT_SOURCE &a = *by_record.list.head, &b = *by_position.list.head;
  EXPECT_EQ(b.shape, a.shape);
  EXPECT_EQ(b.blend, a.blend);
  EXPECT_EQ(b.strength, a.strength);
  EXPECT_EQ(b.falloff, a.falloff);
  EXPECT_EQ(b.x, a.x);
  EXPECT_EQ(b.y, a.y);
  EXPECT_EQ(b.r, a.r);
  EXPECT_EQ(b.g, a.g);
  EXPECT_EQ(b.b, a.b);
  EXPECT_EQ(70, a.radius) << "stored as an absolute value, as the positional call does";
  EXPECT_EQ(values.curve, a.curve) << "the list owns the record's curve";
  // The record's next was 0x1; the list sets its own link instead of copying that one.
  EXPECT_EQ(nullptr, a.next);

  // The copy carries a null curve, which shows that setting values neither drops nor replaces the
  // curve the source already has. The source stays the only one in the list.
  GRADIENT_SOURCE moved = values;
  moved.shape = SHAPE_POINT;
  moved.x = 100;
  moved.curve = nullptr;
  ASSERT_EQ(0, gradient_source_set_values(by_record.list.head, &moved));
  EXPECT_EQ(SHAPE_POINT, a.shape);
  EXPECT_EQ(100, a.x);
  EXPECT_EQ(values.curve, a.curve) << "its own curve kept";
  EXPECT_EQ(1, by_record.list.count);

  // Each call with a null argument returns -1, and the count checked afterwards shows that a
  // refused add leaves the list as it was.
  EXPECT_EQ(-1, gradient_list_add_source(&by_record.list, nullptr));
  EXPECT_EQ(-1, gradient_list_add_source(nullptr, &moved));
  EXPECT_EQ(-1, gradient_source_set_values(nullptr, &moved));
  EXPECT_EQ(-1, gradient_source_set_values(by_record.list.head, nullptr));
  EXPECT_EQ(1, by_record.list.count);
}

// Sources are added with x = 1, 2, 3 and read back from head as 3, 2, 1, so each add goes in at
// the front.
TEST(List, NewestSourceComesFirst) {
  OwnedList list;
  for (int x = 1; x <= 3; x++) add_source(&list, SHAPE_POINT, BLEND_ADD, x, 0, {0, 0, 0}, 10);
  ASSERT_EQ(3, list.list.count);
  const GRADIENT_SOURCE *c = list.list.head;
  ASSERT_EQ(3, c->x);
  ASSERT_EQ(2, c->next->x);
  ASSERT_EQ(1, c->next->next->x);
  EXPECT_EQ(nullptr, c->next->next->next);
}

// Values outside the usual ranges, such as shape 9, blend 5 and channels 300 and -20, come back
// unchanged: adding does not clamp or reject them. Only the radius changes, from -300 to 300.
TEST(List, StoresEveryOtherFieldAsPassed) {
  OwnedList list;
  GRADIENT_CURVE *curve = curve_create(0, 1, 0, 0, 0.0);
  ASSERT_EQ(0, gradient_list_add(&list, 9, 5, -2.5f, 0.25f, 70000, -3, 300, -20, 1000, -300, curve));
  const GRADIENT_SOURCE *s = list.list.head;
  EXPECT_EQ(9, s->shape);
  EXPECT_EQ(5, s->blend);
  EXPECT_EQ(-2.5f, s->strength);
  EXPECT_EQ(0.25f, s->falloff);
  EXPECT_EQ(70000, s->x);
  EXPECT_EQ(-3, s->y);
  EXPECT_EQ(300, s->r);
  EXPECT_EQ(-20, s->g);
  EXPECT_EQ(1000, s->b);
  EXPECT_EQ(300, s->radius) << "the radius is stored as an absolute value";
  EXPECT_EQ(curve, s->curve);
}

// The absolute value of INT_MIN does not fit in an int, so the largest int is stored instead.
TEST(List, MostNegativeRadiusSaturates) {
  OwnedList list;
  add_source(&list, SHAPE_POINT, BLEND_ADD, 0, 0, {0, 0, 0}, INT_MIN);
  EXPECT_EQ(INT_MAX, list.list.head->radius);
}

// A flat source passes its level in x. Levels 0 to 100 are stored as 100 - level, so 40 becomes 60
// and 100 becomes 0.
struct FlatCase {
  int level;
  int radius_passed;
  int stored_x;
};

class FlatLevel : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatLevel, BecomesADistanceAgainstRadius100) {
  OwnedList list;
  add_source(&list, SHAPE_FLAT, BLEND_ADD, GetParam().level, 0, {0, 0, 0}, GetParam().radius_passed);
  EXPECT_EQ(GetParam().stored_x, list.list.head->x);
  // Whatever radius was passed (0, 5 or -7 here), 100 is stored, the scale the distance is
  // measured against.
  EXPECT_EQ(100, list.list.head->radius);
}

// Levels outside 0 to 100 are stored as 100, the same as level 0. INT_MIN checks that the
// subtraction does not overflow on the way.
INSTANTIATE_TEST_SUITE_P(Levels, FlatLevel,
                         ::testing::Values(FlatCase{40, 0, 60}, FlatCase{0, 5, 100}, FlatCase{100, -7, 0},
                                           FlatCase{101, 0, 100}, FlatCase{-1, 0, 100}, FlatCase{150, 0, 100},
                                           FlatCase{INT_MIN, 0, 100}));

// The watch is created before the list so that it sees every block. Six sources plus two blocks
// for each of two curves make 10; rendering adds one table per curve, making 12, and clearing must
// bring the count back to 0.
TEST(List, ClearReleasesEverySourceAndCurve) {
  AllocationWatch watch;
  GRADIENT_LIST list;
  gradient_list_init(&list);
  add_first_example(&list);
  EXPECT_EQ(6, list.count);
  EXPECT_EQ(10u, watch.live_blocks()) << "six sources, two curves with their coefficients";
  BitmapPtr bitmap = make_bitmap(32, 8);
  gradient_render(bitmap.get(), &list); /* gives both curves a table */
  EXPECT_EQ(12u, watch.live_blocks());
  EXPECT_EQ(0, gradient_list_clear(&list));
  EXPECT_EQ(0, list.count);
  EXPECT_EQ(nullptr, list.head);
  EXPECT_EQ(0u, watch.live_blocks());
}

TEST(List, ClearOnAnEmptyList) {
  GRADIENT_LIST list;
  gradient_list_init(&list);
  EXPECT_EQ(0, gradient_list_clear(&list));
  EXPECT_EQ(0, list.count);
  EXPECT_EQ(nullptr, list.head);
}

// Six sources go in and are cleared, so a count of 2 comes from the second example alone.
TEST(List, ClearedListCanBeFilledAgain) {
  OwnedList list;
  add_first_example(&list);
  gradient_list_clear(&list);
  add_later_example(&list, 1.0f, 1.0f);
  EXPECT_EQ(2, list.list.count);
}

// A failed add does not take ownership of the curve. It must still be live afterwards, and the
// test destroys it itself to bring the live blocks back to 0.
TEST(List, OperationsWithoutAListFail) {
  AllocationWatch watch;
  GRADIENT_CURVE *curve = curve_create(0, 1, 0, 0, 0.0);
  EXPECT_EQ(-1, gradient_list_init(nullptr));
  EXPECT_EQ(-1, gradient_list_add(nullptr, SHAPE_CURVE, BLEND_ADD, 1.0f, 1.0f, 0, 0, 0, 0, 0, 1, curve));
  EXPECT_EQ(-1, gradient_list_clear(nullptr));
  EXPECT_TRUE(watch.is_live(curve)) << "the curve stays with the caller";
  curve_destroy(curve);
  EXPECT_EQ(0u, watch.live_blocks());
}

/* The library and its headers say the version debian/changelog keeps. */
TEST(Version, IsTheChangelogs) {
  // The version string is compared with the changelog's and then with one built from the three
  // header numbers, so changing only one of these places fails the test.
  EXPECT_STREQ(CHANGELOG_VERSION, gradient_version());
  EXPECT_EQ(std::to_string(GRADIENT_VERSION_MAJOR) + "." + std::to_string(GRADIENT_VERSION_MINOR) + "." +
                std::to_string(GRADIENT_VERSION_PATCH),
            gradient_version());
}

}  // namespace
