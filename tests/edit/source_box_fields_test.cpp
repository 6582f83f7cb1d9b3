/*
 * The source box's fields, the same in every front end: a source's values
 * as texts and back through the scene loader; a moving source keeps its
 * motion, a long coefficient list every byte, and a refused field is named
 * in plain words.
 */
#include "source_box_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

/* The box edits a source's values; a source that moves keeps its motion. */
TEST(SourceBox, KeepsAMovingSourcesMotion) {
  SCENE_SOURCE light;
  light.radius = 40;
  SCENE_MOTION swing;
  swing.key = "x";
  swing.keyframes = {{0.0, {10.0, 0.0, 0.0}}, {2.0, {90.0, 0.0, 0.0}}};
  light.motions = {swing};
  std::vector<std::string> values = source_box_values(light);
  const std::vector<std::string> keys = source_box_keys(SHAPE_POINT);
  values[static_cast<size_t>(std::find(keys.begin(), keys.end(), "radius") - keys.begin())] = "55";
  SCENE_SOURCE now;
  int bad = 0;
  ASSERT_EQ("", source_from_box(light, values, &now, &bad));
  EXPECT_EQ(55, now.radius);
  ASSERT_EQ(1u, now.motions.size());
  EXPECT_TRUE(now.motions[0] == swing);
}

TEST(SourceBox, KeepsEveryByteOfALongCoefficientList) {
  SCENE_SOURCE curve;
  curve.shape = SHAPE_CURVE;
  curve.radius = 9;
  curve.scale = 100;
  for (int k = 0; k < 14; k++) curve.coefficients.push_back(0.12345678901234566 + k);
  std::vector<std::string> values = source_box_values(curve);
  const std::vector<std::string> keys = source_box_keys(SHAPE_CURVE);
  const size_t at = static_cast<size_t>(std::find(keys.begin(), keys.end(), "curve.coefficients") - keys.begin());
  ASSERT_GT(values[at].size(), 255u);
  SCENE_SOURCE now;
  int bad = 0;
  ASSERT_EQ("", source_from_box(curve, values, &now, &bad)) << "OK with nothing changed";
  EXPECT_EQ(-1, bad);
  EXPECT_TRUE(scene_source_equal(curve, now));
  values[at].replace(0, values[at].find(','), "7");
  ASSERT_EQ("", source_from_box(curve, values, &now, &bad));
  ASSERT_EQ(14u, now.coefficients.size());
  EXPECT_EQ(7.0, now.coefficients[0]);
  EXPECT_EQ(curve.coefficients[13], now.coefficients[13]);
}

/* A colour typed in any form a designer uses: hex of 6 or 3 digits, with
 * or without #, CSS's rgb(...), channels bracketed or bare. */
TEST(SourceBox, TakesAColourInEachForm) {
  SCENE_SOURCE light;
  light.radius = 9;
  const std::vector<std::string> keys = source_box_keys(SHAPE_POINT);
  const size_t at = static_cast<size_t>(std::find(keys.begin(), keys.end(), "color") - keys.begin());
  for (const char *typed :
       {"#ffaa00", "ffaa00", "#fa0", "rgb(255, 170, 0)", " rgb(255,170,0) ", "[255, 170, 0]", "255, 170, 0"}) {
    std::vector<std::string> values = source_box_values(light);
    values[at] = typed;
    SCENE_SOURCE now;
    int bad = 0;
    ASSERT_EQ("", source_from_box(light, values, &now, &bad)) << typed;
    EXPECT_EQ(255, now.r) << typed;
    EXPECT_EQ(170, now.g) << typed;
    EXPECT_EQ(0, now.b) << typed;
  }
}

/* A field the loader refuses is named, in plain words where it is not even
 * a value, and marked; the other fields' typing does not matter. */
struct Refusal {
  const char *key, *typed, *said;
};

/* Each case's test is named by its field. */
void PrintTo(const Refusal &r, std::ostream *out) { *out << r.key; }

class BoxRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(BoxRefusal, NamesTheFieldInPlainWords) {
  SCENE_SOURCE light;
  light.shape = SHAPE_POINT;
  light.x = 5;
  light.radius = 9;
  const std::vector<std::string> keys = source_box_keys(SHAPE_POINT);
  std::vector<std::string> values = source_box_values(light);
  const size_t at = static_cast<size_t>(std::find(keys.begin(), keys.end(), GetParam().key) - keys.begin());
  ASSERT_LT(at, keys.size());
  values[4] = "77"; /* a good change elsewhere: y */
  values[at] = GetParam().typed;
  SCENE_SOURCE now;
  int bad = -1;
  EXPECT_EQ(GetParam().said, source_from_box(light, values, &now, &bad));
  EXPECT_EQ(static_cast<int>(at), bad);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BoxRefusal,
    ::testing::Values(Refusal{"strength", "abc", "strength: \"abc\" is not a number"},
                      Refusal{"x", "", "x: the field is empty"},
                      Refusal{"color", "zz",
                              "color: \"zz\" is not a colour; expected #rrggbb, #rgb, rgb(red, green, blue) or [red, "
                              "green, blue]"},
                      Refusal{"radius", "-1", "\"radius\" is -1; expected an integer from 0 to 2147483647"},
                      Refusal{"blend", "both", "unknown blend \"both\"; expected \"add\" or \"subtract\""}));

}  // namespace
