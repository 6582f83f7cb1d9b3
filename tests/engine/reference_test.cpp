/*
 * The engine's renderer against the plain reference renderer: the same
 * pixels, curve tables and escape behaviour on many random lists and on the
 * four examples, on every way the renderer can take: each vector unit this
 * processor has, one thread or several, rows written straight into memory
 * or through putpixel, factors cached or not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "allocations.h"
#include "gradient.h"
#include "headless.h"
#include "pixel_target.h"
#include "random_list.h"
#include "reference_render.h"
#include "render_paths.h"
#include "row_kernels.h"
#include "scenes.h"

namespace {

const PICTURE_ORIGIN kWholePicture = {0, 0, false};

const float kInfinity = std::numeric_limits<float>::infinity();

class EscapeRun {
 public:
  explicit EscapeRun(EscapePlan plan) : plan_(plan) {}
  bool after_pixel() {
    if (written_ == plan_.down_at) down_ = true;
    if (written_ == plan_.up_at) down_ = false;
    written_++;
    return down_;
  }

 private:
  EscapePlan plan_;
  int written_ = 0;
  bool down_ = false;
};

/* Renders list with render_function into a fresh bitmap, escape going up
 * and down as planned. */
BitmapPtr render_with(void (*render_function)(BITMAP *, const GRADIENT_LIST *), GRADIENT_LIST *list, int w, int h,
                      EscapePlan plan) {
  BitmapPtr bitmap = make_bitmap(w, h, {7, 77, 177});
  {
    EscapeRun escape(plan);
    PixelSpy spy(bitmap.get(), [&](int, int) { key[KEY_ESC] = escape.after_pixel() ? 1 : 0; });
    render_function(bitmap.get(), list);
  }
  key[KEY_ESC] = 0;
  return bitmap;
}

using RenderFunction = void (*)(BITMAP *, const GRADIENT_LIST *);

void engine_render(BITMAP *bitmap, const GRADIENT_LIST *list) {
  gradient_render(bitmap, const_cast<GRADIENT_LIST *>(list));
}

/* With no memory to be had, the renderer goes pixel by pixel. The list's
 * curves must be sampled already, so that only the scratch space is asked
 * for. */
void engine_render_without_scratch(BITMAP *bitmap, const GRADIENT_LIST *list) {
  AllocationWatch watch;
  watch.fail_after(0);
  gradient_render(bitmap, const_cast<GRADIENT_LIST *>(list));
  EXPECT_TRUE(watch.failure_happened()) << "no scratch space was asked for";
}

/* Renders list with the reference and with engine over the same starting
 * picture and compares every pixel and every curve table. */
void expect_same_as_reference(GRADIENT_LIST *list, int w, int h, EscapePlan plan, const std::string &what,
                              RenderFunction engine = engine_render) {
  BitmapPtr expected = render_with(reference_render, list, w, h, plan);
  BitmapPtr actual = render_with(engine, list, w, h, plan);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      ASSERT_EQ(pixel_at(expected.get(), x, y), pixel_at(actual.get(), x, y)) << what << ": pixel " << x << "," << y;

  for (const GRADIENT_SOURCE *s = list->head; s; s = s->next) {
    if (!s->curve) continue;
    ASSERT_EQ(w, s->curve->width) << what;
    for (int column = 0; column < w; column++)
      ASSERT_EQ(reference_curve_row(s->curve, column), s->curve->table[column]) << what << ": column " << column;
  }
}

TEST(SameAsReference, RandomLists) {
  for_each_random_list(400, [](GRADIENT_LIST *list, int w, int h, RandomList &random, const std::string &what) {
    expect_same_as_reference(list, w, h, random.escape_plan(w * h), what);
    /* Rendered again at another width, the curves follow. */
    expect_same_as_reference(list, w + 3, h, EscapePlan(), what);
  });
}

TEST(SameAsReference, WithoutScratchSpace) {
  for_each_random_list(100, [](GRADIENT_LIST *list, int w, int h, RandomList &random, const std::string &what) {
    render(list, w, h); /* samples the curves */
    expect_same_as_reference(list, w, h, random.escape_plan(w * h), what, engine_render_without_scratch);
  });
}

TEST(SameAsReference, Examples) {
  for (int number = 1; number <= EXAMPLE_COUNT; number++) {
    OwnedList list;
    add_example(&list, number);
    std::string what = "example " + std::to_string(number);
    expect_same_as_reference(&list, 640, 480, EscapePlan(), what);
    expect_same_as_reference(&list, 640, 480, EscapePlan{100000, 200000}, what);
  }
}

/* ---- Every path: each vector unit forced in turn, on one thread and on
 * three. Rows go straight into memory unless a condition of pixel_target.h
 * fails (here: a drawing mode other than solid). */

struct RenderPath {
  VECTOR_UNIT unit;
  int threads;
};

std::string path_name(const ::testing::TestParamInfo<RenderPath> &info) {
  const char *units[] = {"baseline", "avx2", "avx512"};
  return std::string(units[info.param.unit]) + "_" + std::to_string(info.param.threads) + "threads";
}

int path_threads = 1;

void engine_render_threads(BITMAP *bitmap, const GRADIENT_LIST *list) {
  gradient_render_threads(bitmap, const_cast<GRADIENT_LIST *>(list), path_threads);
}

class EveryPath : public ::testing::TestWithParam<RenderPath> {
 protected:
  void SetUp() override {
    if (!vector_unit_available(GetParam().unit)) GTEST_SKIP() << "this processor lacks the unit";
    force_vector_unit(GetParam().unit);
    path_threads = GetParam().threads;
  }
  void TearDown() override {
    force_vector_unit(-1);
    path_threads = 1;
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
  }
};

/* Renders with the reference (through putpixel) and with the engine on this
 * path (no spy: a spy's putpixel would not be the library's), over the same
 * starting picture, and compares every pixel. */
void expect_path_same_as_reference(GRADIENT_LIST *list, int w, int h, bool direct, const std::string &what) {
  BitmapPtr expected = render_with(reference_render, list, w, h, EscapePlan());
  BitmapPtr actual = make_bitmap(w, h, {7, 77, 177});
  PIXEL_TARGET target;
  pixel_target_for_bitmap(&target, actual.get());
  ASSERT_EQ(direct, writes_directly(&target)) << what;
  engine_render_threads(actual.get(), list);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      ASSERT_EQ(pixel_at(expected.get(), x, y), pixel_at(actual.get(), x, y)) << what << ": pixel " << x << "," << y;
}

TEST_P(EveryPath, RandomListsWrittenStraightIntoMemory) {
  for_each_random_list(300, [](GRADIENT_LIST *list, int w, int h, RandomList &, const std::string &what) {
    expect_path_same_as_reference(list, w, h, true, what);
  });
}

TEST_P(EveryPath, RandomListsWrittenThroughPutpixel) {
  drawing_mode(DRAW_MODE_XOR, nullptr, 0, 0);
  for_each_random_list(100, [](GRADIENT_LIST *list, int w, int h, RandomList &, const std::string &what) {
    expect_path_same_as_reference(list, w, h, false, what);
  });
}

TEST_P(EveryPath, Examples) {
  for (int number = 1; number <= EXAMPLE_COUNT; number++) {
    OwnedList list;
    add_example(&list, number);
    expect_path_same_as_reference(&list, 640, 480, true, "example " + std::to_string(number));
  }
}

/* ---- Views: a part of the picture anywhere, the same as the reference
 * renders that part, on every path, with the list's curve records left as
 * they were. */

struct CurveRecord {
  const int32_t *table;
  int32_t width, dirty;
};

std::vector<CurveRecord> curve_records(const GRADIENT_LIST *list) {
  std::vector<CurveRecord> records;
  for (const GRADIENT_SOURCE *s = list->head; s; s = s->next)
    if (s->curve) records.push_back({s->curve->table, s->curve->width, s->curve->dirty});
  return records;
}

bool operator==(const CurveRecord &a, const CurveRecord &b) {
  return a.table == b.table && a.width == b.width && a.dirty == b.dirty;
}

/* Compares a view the engine drew with the reference's view of the same
 * part, pixel by pixel. */
void expect_reference_view(BITMAP *actual, GRADIENT_LIST *list, int32_t left, int32_t top, const std::string &what) {
  BitmapPtr expected = make_bitmap(actual->w, actual->h, {7, 77, 177});
  reference_render_view(expected.get(), list, left, top);
  for (int y = 0; y < actual->h; y++)
    for (int x = 0; x < actual->w; x++)
      ASSERT_EQ(pixel_at(expected.get(), x, y), pixel_at(actual, x, y))
          << what << ": view at " << left << "," << top << ", pixel " << x << "," << y;
}

void expect_view_same_as_reference(GRADIENT_LIST *list, int w, int h, int32_t left, int32_t top,
                                   const std::string &what) {
  BitmapPtr actual = make_bitmap(w, h, {7, 77, 177});
  const std::vector<CurveRecord> before = curve_records(list);
  gradient_render_view(actual.get(), list, left, top, path_threads);
  ASSERT_TRUE(before == curve_records(list)) << what << ": a view changed a curve record";
  expect_reference_view(actual.get(), list, left, top, what);
}

TEST_P(EveryPath, ViewsOfRandomListsAnywhere) {
  for_each_random_list(200, [](GRADIENT_LIST *list, int w, int h, RandomList &random, const std::string &what) {
    /* Near the picture, and at the ends of the 32-bit range, where the
     * view's columns and rows go past it. */
    const int32_t lefts[] = {random.between(-2 * w, 2 * w), INT32_MIN, INT32_MAX - random.between(0, w)};
    const int32_t tops[] = {random.between(-2 * h, 2 * h), INT32_MIN + random.between(0, h), INT32_MAX};
    const int which = random.between(0, 8);
    expect_view_same_as_reference(list, w, h, lefts[which % 3], tops[which / 3], what);
  });
}

/* A view a row or a few high, as a zoomed-out window draws them: the
 * points whose reach misses its rows are left out of the call's plan,
 * and those just within reach kept. */
TEST_P(EveryPath, StripsOfRandomLists) {
  for_each_random_list(200, [](GRADIENT_LIST *list, int w, int h, RandomList &random, const std::string &what) {
    expect_view_same_as_reference(list, w, random.between(1, 3), random.between(-w, w), random.between(-h, 2 * h),
                                  what);
  });
}

/* A row a point reaches at its very edge: its factor there is 0 times an
 * infinite strength, NaN, which blackens the pixel whatever else lights
 * it; the point is kept for that row. */
TEST_P(EveryPath, AStripOnTheLastRowsAPointReaches) {
  OwnedList list;
  add_source(&list, SHAPE_FLAT, BLEND_ADD, 100, 0, {50, 50, 50}, 100); /* level 100: the whole colour */
  add_source(&list, SHAPE_POINT, BLEND_ADD, 10, 10, {100, 0, 0}, 5, INFINITY);
  for (int32_t top : {15, 5}) {
    BitmapPtr strip = make_bitmap(20, 1, {7, 77, 177});
    gradient_render_view(strip.get(), &list, 0, top, path_threads);
    EXPECT_EQ((Rgb{0, 0, 0}), pixel_at(strip.get(), 10, 0)) << "row " << top;
    EXPECT_EQ((Rgb{50, 50, 50}), pixel_at(strip.get(), 9, 0)) << "row " << top;
    expect_view_same_as_reference(&list, 20, 1, 0, top, "row " + std::to_string(top));
  }
}

/* Lights far larger than the view, of every falloff: past the factor
 * caches, each pixel's factor comes from the kernels' own power, or from
 * pow where they cannot be sure (fast_power.h). */
TEST_P(EveryPath, ViewsOfBigLightsOfAnyFalloff) {
  std::mt19937 random(17);
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto any = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  for (int scene = 0; scene < 60 && !HasFatalFailure(); scene++) {
    OwnedList list;
    const int32_t left = between(-6000, 6000), top = between(-6000, 6000);
    for (int i = 0; i < 4; i++) {
      const int shape = between(0, 2) ? SHAPE_POINT : SHAPE_CURVE;
      /* Radii from just past the point cache to the largest there is. */
      const int radius = static_cast<int>(std::min(2147483647.0, std::exp2(any(10.0, 31.0))));
      const float falloffs[] = {0.5f, 0.75f, 1.5f, 2.0f, 3.0f, 8.0f, 0.1f, 1.0001f};
      const float falloff = between(0, 1) ? falloffs[between(0, 7)] : static_cast<float>(any(0.01, 20.0));
      const float strength = between(0, 4) ? static_cast<float>(any(-2.0, 2.0)) : 1e30f;
      /* Near the view, so that it lies within reach. */
      const int x = left + between(-3000, 3000), y = top + between(-3000, 3000);
      GRADIENT_CURVE *curve = shape == SHAPE_CURVE ? curve_create(2, 900, x, y, 0.3, 0.0, -1.0) : nullptr;
      gradient_list_add(&list, shape, between(0, 3) ? BLEND_ADD : BLEND_SUBTRACT, strength, falloff, x, y,
                        between(0, 255), between(0, 255), between(0, 255), radius, curve);
    }
    expect_view_same_as_reference(&list, 61, 37, left, top, "big lights " + std::to_string(scene));
  }
}

/* Curves drawn from their tables of factors by distance: tall pictures,
 * whose every distance up to thousands occurs, of radii up to the largest
 * table such a picture gets and falloffs of every kind. */
TEST_P(EveryPath, CurvesOfLargeRadiiFromTheirTablesOfFactors) {
  std::mt19937 random(29);
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto any = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  const int w = 40, h = 4000;
  for (int scene = 0; scene < 8 && !HasFatalFailure(); scene++) {
    OwnedList list;
    /* A level under them all, so that a wrong factor near a curve's reach,
     * where the right one is nearly 0, still shows. */
    add_source(&list, SHAPE_FLAT, BLEND_ADD, 30, 0, {90, 90, 90}, 100);
    for (int i = 0; i < 4; i++) {
      const int radius = between(0, 3) ? between(1000, 5000) : w * h / 4 - 1;
      const float falloffs[] = {0.5f, 0.75f, 1.5f, 2.0f, 3.0f, 8.0f, 0.1f, 1.0001f, 0.0f, -0.5f};
      const float falloff = between(0, 2) ? falloffs[between(0, 9)] : static_cast<float>(any(0.01, 20.0));
      const float strength = between(0, 4) ? static_cast<float>(any(-2.0, 2.0)) : 1e30f;
      /* Near the top or the bottom, so that the distances go up to h. */
      GRADIENT_CURVE *curve = curve_create(1, w, 0, between(0, 1) ? 0 : h, any(-0.5, 0.5), 0.0);
      gradient_list_add(&list, SHAPE_CURVE, between(0, 3) ? BLEND_ADD : BLEND_SUBTRACT, strength, falloff, 0, 0,
                        between(0, 255), between(0, 255), between(0, 255), radius, curve);
    }
    expect_path_same_as_reference(&list, w, h, true, "tall curves " + std::to_string(scene));
  }
}

/* At the rim of a large point the roots of n just above radius^2 round to
 * the radius itself: in range, with a factor of 0, or a NaN for an
 * infinite strength, which shows. */
TEST_P(EveryPath, TheRimOfALargePoint) {
  for (float falloff : {1.0f, 2.0f}) {
    for (float strength : {kInfinity, -1.0f}) {
      OwnedList list;
      add_source(&list, SHAPE_FLAT, BLEND_ADD, 30, 0, {90, 90, 90}, 100);
      add_source(&list, SHAPE_POINT, BLEND_ADD, 32, 24 + 5000, {200, 100, 50}, 5000, strength, falloff);
      expect_path_same_as_reference(&list, 64, 48, true, "falloff " + std::to_string(falloff));
    }
  }
}

/* Rows as far below a point as others are above it take their factors
 * from those: in a picture big enough for the kept rows to take pages of
 * their own, with one point's row near the middle and one near the top. */
TEST_P(EveryPath, RowsBelowAPointTakeTheFactorsOfThoseAbove) {
  OwnedList list;
  add_source(&list, SHAPE_FLAT, BLEND_ADD, 30, 0, {90, 90, 90}, 100);
  add_source(&list, SHAPE_POINT, BLEND_ADD, 1024, 550, {200, 100, 50}, 3000, 0.8f, 1.5f);
  add_source(&list, SHAPE_POINT, BLEND_SUBTRACT, 300, 20, {20, 100, 150}, 700, 1.0f, 0.5f);
  expect_path_same_as_reference(&list, 2048, 1100, true, "two points");
}

TEST(SameAsReference, ViewsWithoutScratchSpace) {
  for_each_random_list(100, [](GRADIENT_LIST *list, int w, int h, RandomList &random, const std::string &what) {
    const int32_t left = random.between(0, 1) ? random.between(-w, w) : INT32_MIN;
    const int32_t top = random.between(0, 1) ? random.between(-h, h) : INT32_MAX;
    BitmapPtr actual = make_bitmap(w, h, {7, 77, 177});
    {
      AllocationWatch watch;
      watch.fail_after(0);
      gradient_render_view(actual.get(), list, left, top, 1);
      EXPECT_TRUE(watch.failure_happened()) << what << ": no memory was asked for";
    }
    expect_reference_view(actual.get(), list, left, top, what);
  });
}

TEST_P(EveryPath, AViewIsThatPartOfTheWholePicture) {
  for (int number = 1; number <= EXAMPLE_COUNT; number++) {
    OwnedList list;
    add_example(&list, number);
    BitmapPtr whole = make_bitmap(640, 480);
    gradient_render(whole.get(), &list);
    const struct {
      int32_t left, top, w, h;
    } views[] = {{0, 0, 640, 480}, {0, 0, 100, 80}, {300, 200, 170, 90}, {539, 399, 101, 81}, {17, 460, 600, 20}};
    for (const auto &view : views) {
      BitmapPtr part = make_bitmap(view.w, view.h, {7, 77, 177});
      gradient_render_view(part.get(), &list, view.left, view.top, path_threads);
      for (int y = 0; y < view.h; y++)
        for (int x = 0; x < view.w; x++)
          ASSERT_EQ(pixel_at(whole.get(), view.left + x, view.top + y), pixel_at(part.get(), x, y))
              << "example " << number << ", view at " << view.left << "," << view.top << ", pixel " << x << "," << y;
    }
  }
}

/* ---- Budgets: however many sources, a call's caches and shared tables
 * stay within their limits, and the sources beyond them draw the same. */

/* Points alike (radius 1000, falloff -2, strength 0.25) at places of their
 * own, then points that each have a falloff of their own. Falloffs below
 * 0: the power kernels, where a unit has them, take only those above, and
 * the rest are cached on every unit. */
void add_budget_points(GRADIENT_LIST *list, int alike, int distinct) {
  for (int i = 0; i < alike + distinct; i++) {
    const float falloff = i < alike ? -2.0f : -2.0f - static_cast<float>(i) / 64.0f;
    add_source(list, SHAPE_POINT, i % 3 ? BLEND_ADD : BLEND_SUBTRACT, i * 7 % 64, i * 5 % 48,
               {i % 256, 3, 255 - i % 256}, 1000, 0.25f, falloff);
  }
}

TEST_P(EveryPath, AlikeSourcesShareOneCacheAndTheRestStayWithinTheBudget) {
  const size_t one_cache = 1001 * 1001 * 4; /* (radius + 1)^2 entries of a word */
  OwnedList alike;
  add_budget_points(&alike, 100, 0);
  ROW_PLAN *plan = row_plan_create(&alike.list, 64, 48, &kWholePicture);
  EXPECT_EQ(one_cache, row_plan_cache_bytes(plan)) << "a hundred alike sources, one cache";
  row_plan_destroy(plan);

  OwnedList many;
  add_budget_points(&many, 20, 40);
  plan = row_plan_create(&many.list, 64, 48, &kWholePicture);
  EXPECT_EQ(FACTOR_CACHE_BUDGET / one_cache * one_cache, row_plan_cache_bytes(plan)) << "as many as fit";
  row_plan_destroy(plan);
  expect_path_same_as_reference(&many.list, 64, 48, true, "sixty points, some cached");
}

TEST_P(EveryPath, SourcesPastTheTableBudgetMakeTheirTablesRowByRow) {
  /* A point too wide for float roots keeps a table of doubles: 16384 x 8
   * bytes each, so 520 of them pass the budget; vertical lines follow. */
  const int w = 16384, points = 520;
  OwnedList list;
  for (int i = 0; i < points; i++)
    add_source(&list, SHAPE_POINT, BLEND_ADD, i * 31, i % 2, {1, 0, 1}, 3000, 0.5f, 1.0f);
  for (int i = 0; i < 8; i++) add_source(&list, SHAPE_VLINE, BLEND_SUBTRACT, i * 2000, 0, {0, 9, 9}, 700, 1.0f, 2.0f);
  ROW_PLAN *plan = row_plan_create(&list.list, w, 2, &kWholePicture);
  EXPECT_LE(row_plan_table_bytes(plan), SHARED_TABLE_BUDGET);
  EXPECT_LT(row_plan_table_bytes(plan), size_t{points} * w * sizeof(double)) << "every table fits: no test";
  row_plan_destroy(plan);
  expect_path_same_as_reference(&list.list, w, 2, true, "tables past the budget");
}

INSTANTIATE_TEST_SUITE_P(Paths, EveryPath,
                         ::testing::Values(RenderPath{VECTOR_BASELINE, 1}, RenderPath{VECTOR_AVX2, 1},
                                           RenderPath{VECTOR_AVX512, 1}, RenderPath{VECTOR_BASELINE, 3},
                                           RenderPath{VECTOR_AVX512, 3}),
                         path_name);

/* Escape plans need a spy's putpixel, which counts pixels on one thread:
 * each vector unit on one thread. */
class EveryUnit : public ::testing::TestWithParam<VECTOR_UNIT> {
 protected:
  void SetUp() override {
    if (!vector_unit_available(GetParam())) GTEST_SKIP() << "this processor lacks the unit";
    force_vector_unit(GetParam());
  }
  void TearDown() override { force_vector_unit(-1); }
};

TEST_P(EveryUnit, RandomListsWithEscapePlans) {
  for_each_random_list(150, [](GRADIENT_LIST *list, int w, int h, RandomList &random, const std::string &what) {
    expect_same_as_reference(list, w, h, random.escape_plan(w * h), what);
  });
}

INSTANTIATE_TEST_SUITE_P(Units, EveryUnit, ::testing::Values(VECTOR_BASELINE, VECTOR_AVX2, VECTOR_AVX512));

/* ---- The size limits of the factor caches, of the points whose roots are
 * taken in float and of a point's reach: a case just under and just over
 * each, both drawn exactly (the float cases along the edge of their
 * circle, where the range test decides). */

struct LimitCase {
  const char *what;
  int shape;
  int x, y;
  int radius;
  float falloff;
  bool cached; /* whether the source's factors are cached */
};

class NearALimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(NearALimit, DrawsAsTheReference) {
  const LimitCase &c = GetParam();
  OwnedList list;
  GRADIENT_CURVE *curve = c.shape == SHAPE_CURVE ? curve_create(1, 64, 0, c.y, 0.5, 0.0) : nullptr;
  add_source(&list, c.shape, BLEND_ADD, c.x, c.y, {250, 120, 30}, c.radius, 1.0f, c.falloff, curve);
  add_source(&list, SHAPE_FLAT, BLEND_ADD, 30, 0, {5, 60, 90}, 0);
  BitmapPtr prepare = render(&list, 64, 48); /* samples the curve at this width */
  EXPECT_EQ(c.cached, factor_cache_entries(list.list.head->next, 64) > 0) << c.what;
  /* On every unit: those with the power kernels leave the caches aside. */
  for (int unit = VECTOR_BASELINE; unit < VECTOR_UNIT_COUNT; unit++) {
    if (!vector_unit_available(static_cast<VECTOR_UNIT>(unit))) continue;
    force_vector_unit(unit);
    expect_path_same_as_reference(&list, 64, 48, true, c.what + std::string(" on unit ") + std::to_string(unit));
    force_vector_unit(-1);
  }
}

const int kLargestCachedPointRadius = 1023; /* (1023 + 1)^2 = FACTOR_CACHE_LIMIT */
const int kLargestCachedCurveRadius = static_cast<int>(FACTOR_CACHE_LIMIT) - 1;
const int kReachLimit = 1 << 23;

INSTANTIATE_TEST_SUITE_P(
    Limits, NearALimit,
    ::testing::Values(
        LimitCase{"point cache, largest radius", SHAPE_POINT, 30, 20, kLargestCachedPointRadius, 2.5f, true},
        LimitCase{"point cache, one more", SHAPE_POINT, 30, 20, kLargestCachedPointRadius + 1, 2.5f, false},
        LimitCase{"point far away, cached", SHAPE_POINT, -1000, 20, kLargestCachedPointRadius, 0.5f, true},
        LimitCase{"curve cache, largest radius", SHAPE_CURVE, 0, 10, kLargestCachedCurveRadius, 3.0f, true},
        LimitCase{"curve cache, one more", SHAPE_CURVE, 0, 10, kLargestCachedCurveRadius + 1, 3.0f, false},
        LimitCase{"point roots in float, largest radius", SHAPE_POINT, -2890, 20, 2896, 1.0f, false},
        LimitCase{"point roots in float, one more", SHAPE_POINT, -2891, 20, 2897, 1.0f, false},
        LimitCase{"point reach, at the limit", SHAPE_POINT, -kReachLimit + 20, 20, kReachLimit, 1.0f, false},
        LimitCase{"point reach, past it", SHAPE_POINT, -kReachLimit + 20, 20, kReachLimit + 1, 1.0f, false},
        LimitCase{"vertical line reach, past it", SHAPE_VLINE, kReachLimit + 40, 0, kReachLimit + 1, 2.0f, false},
        LimitCase{"point beyond float precision", SHAPE_POINT, -(1 << 25), 20, (1 << 25) + 30, 1.0f, false}));

}  // namespace
