/*
 * Curves: creation, the sampled table with its single-precision Horner
 * steps, the dirty flag, and values outside the fields' ranges.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "gradient.h"

namespace {

// Builds curves, samples them into tables of one row per column, and checks the rows and the state
// left behind. A curve starts dirty and without a table; curve_set_width marks it dirty again, and
// curve_update then rebuilds the table and clears the mark. Most tests go through sampled(), which
// makes those two calls in that order. CurvePtr hands each curve to curve_destroy when it goes out
// of scope, also when an assertion ends the test early.
struct CurveDeleter {
  void operator()(GRADIENT_CURVE *curve) const { curve_destroy(curve); }
};
using CurvePtr = std::unique_ptr<GRADIENT_CURVE, CurveDeleter>;

// With t = (column - 320) / 320 the row is 240 + 320 * -t^3, the product cut towards zero. Column
// 0 has t = -1 and row 560; column 480 has t = 0.5 and row 240 - 40 = 200.
CurvePtr example_cubic() { return CurvePtr(curve_create(3, 320, 320, 240, -1.0, 0.0, 0.0, 0.0)); }

CurvePtr sampled(CurvePtr curve, int width) {
  curve_set_width(curve.get(), width);
  // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value and this
  // function has one to return.
  EXPECT_EQ(0, curve_update(curve.get()));
  return curve;
}

TEST(Curve, CreateStoresFieldsWithCoefficientsHighestPowerFirst) {
  CurvePtr curve(curve_create(2, -7, 11, 13, 3.5, -2.25, 1e-3));
  ASSERT_NE(nullptr, curve);
  // The arguments run from the highest power down, but coef is indexed by power: coef[2] belongs
  // to t squared and coef[0] is the constant.
  EXPECT_EQ(2, curve->degree);
  EXPECT_EQ(3.5, curve->coef[2]);
  EXPECT_EQ(-2.25, curve->coef[1]);
  EXPECT_EQ(1e-3, curve->coef[0]);
  EXPECT_EQ(-7, curve->scale);
  EXPECT_EQ(11, curve->x_offset);
  EXPECT_EQ(13, curve->y_offset);
  EXPECT_EQ(0, curve->width);
  EXPECT_EQ(nullptr, curve->table);
  EXPECT_NE(0, curve->dirty);
}

TEST(Curve, CreateFromAnArrayIsTheSameCurve) {
  const double coefficients[] = {3.5, -2.25, 1e-3};
  CurvePtr from_array(curve_create_array(2, 0, 11, 13, coefficients));
  CurvePtr from_arguments(curve_create(2, 0, 11, 13, 3.5, -2.25, 1e-3));
  ASSERT_NE(nullptr, from_array);
  for (int k = 0; k <= 2; k++) EXPECT_EQ(from_arguments->coef[k], from_array->coef[k]) << k;
  EXPECT_EQ(1, from_array->scale);
  EXPECT_EQ(11, from_array->x_offset);
  EXPECT_EQ(13, from_array->y_offset);
  EXPECT_NE(0, from_array->dirty);
  // A negative degree and a null array are each refused with a null curve.
  EXPECT_EQ(nullptr, curve_create_array(-1, 1, 0, 0, coefficients));
  EXPECT_EQ(nullptr, curve_create_array(0, 1, 0, 0, nullptr));
}

TEST(Curve, ScaleZeroIsStoredAsOne) {
  CurvePtr curve(curve_create(0, 0, 0, 0, 1.0));
  EXPECT_EQ(1, curve->scale);
}

TEST(Curve, NegativeDegreeGivesNoCurve) { EXPECT_EQ(nullptr, curve_create(-1, 1, 0, 0)); }

struct TableCase {
  int column;
  int row;
};

class CubicTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(CubicTable, RowAtColumn) {
  CurvePtr curve = sampled(example_cubic(), 640);
  EXPECT_EQ(GetParam().row, curve->table[GetParam().column]);
}

INSTANTIATE_TEST_SUITE_P(ExampleCubic, CubicTable,
                         ::testing::Values(TableCase{0, 560}, TableCase{100, 343}, TableCase{239, 245},
                                           TableCase{240, 245}, TableCase{319, 240}, TableCase{320, 240},
                                           TableCase{321, 240}, TableCase{401, 235} /* -5.19 truncates to -5 */,
                                           TableCase{480, 200}, TableCase{639, -77}));

TEST(Curve, RunningValueIsHeldInSinglePrecision) {
  /* t = 3, c = 0.3 * 3 held as the float 0.89999998: row 8, where double
   * precision throughout would give 9. */
  CurvePtr curve = sampled(CurvePtr(curve_create(1, 10, 0, 0, 0.3, 0.0)), 31);
  EXPECT_EQ(8, curve->table[30]);
}

TEST(Curve, DegreeZeroGivesTheSameRowEverywhere) {
  CurvePtr curve = sampled(CurvePtr(curve_create(0, 100, 17, 50, 0.5)), 64);
  // A constant has no t in it, so the x offset of 17 plays no part: 50 + 100 * 0.5 = 100.
  for (int column = 0; column < 64; column++) EXPECT_EQ(100, curve->table[column]) << column;
}

TEST(Curve, NegativeScaleMirrorsTheCurve) {
  /* t = column / -4, value t, -4 rows per unit: row = column. */
  CurvePtr curve = sampled(CurvePtr(curve_create(1, -4, 0, 0, 1.0, 0.0)), 20);
  for (int column = 0; column < 20; column++) EXPECT_EQ(column, curve->table[column]);
}

TEST(Curve, UpdateOnACleanCurveKeepsItsTable) {
  CurvePtr curve = sampled(example_cubic(), 640);
  int32_t *table = curve->table;
  // A mark that sampling could not produce, as the cubic gives row 539 at column 7. If it is still
  // there after the update, nothing was sampled again.
  table[7] = 12345;
  EXPECT_EQ(0, curve_update(curve.get()));
  EXPECT_EQ(table, curve->table);
  EXPECT_EQ(12345, curve->table[7]);
}

TEST(Curve, SettingTheSameWidthStillRebuilds) {
  CurvePtr curve = sampled(example_cubic(), 640);
  curve->table[7] = 12345;
  curve_set_width(curve.get(), 640);
  EXPECT_NE(0, curve->dirty);
  EXPECT_EQ(0, curve_update(curve.get()));
  EXPECT_EQ(0, curve->dirty);
  EXPECT_EQ(sampled(example_cubic(), 640)->table[7], curve->table[7]) << "rebuilt from the polynomial";
}

TEST(Curve, WidthZeroGivesAnEmptyCleanTable) {
  // A table of no columns is still not null, so it can be told from a table that was never built.
  CurvePtr curve = sampled(example_cubic(), 0);
  EXPECT_NE(nullptr, curve->table);
  EXPECT_EQ(0, curve->dirty);
}

TEST(Curve, NegativeWidthFailsWithNoTable) {
  CurvePtr curve = sampled(example_cubic(), 16);
  curve_set_width(curve.get(), -5);
  // The failed update drops the old 16-column table and leaves the curve dirty, so a later valid
  // width is enough to recover.
  EXPECT_EQ(-1, curve_update(curve.get()));
  EXPECT_EQ(nullptr, curve->table);
  EXPECT_NE(0, curve->dirty);
  curve_set_width(curve.get(), 3);
  EXPECT_EQ(0, curve_update(curve.get()));
  // The width is not part of the formula, so column 0 has row 560 in a table of 3 columns as in
  // one of 640.
  EXPECT_EQ(560, curve->table[0]);
}

TEST(Curve, MissingCurveIsAcceptedEverywhere) {
  curve_set_width(nullptr, 10);
  EXPECT_EQ(-1, curve_update(nullptr));
  // Called directly, because a unique_ptr does not run its deleter on null.
  curve_destroy(nullptr);
}

/* Rows that leave the 32-bit range saturate at its ends; a value that is
 * not a number lies out of sight below. */
struct SaturationCase {
  const char *name;
  int y_offset;
  double coefficient;
  int row;
};

class CurveSaturation : public ::testing::TestWithParam<SaturationCase> {};

TEST_P(CurveSaturation, RowSaturates) {
  const SaturationCase &c = GetParam();
  // Degree 0 and scale 1000 make the row y_offset + 1000 * coefficient. INT_MAX + 1000 is held at
  // INT_MAX, while INT_MIN + 1000 fits and must come out exact, not clamped.
  CurvePtr curve = sampled(CurvePtr(curve_create(0, 1000, 0, c.y_offset, c.coefficient)), 2);
  EXPECT_EQ(c.row, curve->table[1]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, CurveSaturation,
                         ::testing::Values(SaturationCase{"huge", 0, 1e300, INT_MAX},
                                           SaturationCase{"huge negative", 0, -1e300, INT_MIN},
                                           SaturationCase{"infinite", 0, INFINITY, INT_MAX},
                                           SaturationCase{"nan", 0, NAN, INT_MAX},
                                           SaturationCase{"sum above", INT_MAX, 1.0, INT_MAX},
                                           SaturationCase{"sum below", INT_MIN, -1.0, INT_MIN},
                                           SaturationCase{"sum in range", INT_MIN, 1.0, INT_MIN + 1000}));

TEST(Curve, ExtremeOffsetsStayDefined) {
  /* column - x_offset does not fit in 32 bits here. */
  CurvePtr curve = sampled(CurvePtr(curve_create(1, 1, INT_MIN, 0, 1.0, 0.0)), 2);
  // Column 0 gives t = 0 - INT_MIN = 2147483648, one more than the largest row, so it saturates.
  EXPECT_EQ(INT_MAX, curve->table[0]);
}

}  // namespace
