/*
 * Picking a source by a click: within PICK_REACH pixels and not one more,
 * the nearest, the last in the file among equals; a flat level never.
 */
#include "handles.h"

#include <gtest/gtest.h>

namespace {

SCENE_DOCUMENT scene(const std::string &text) {
  SCENE_DOCUMENT document;
  EXPECT_EQ(0, scene_document_load(&document, "pick.toml", text.data(), text.size(), nullptr));
  return document;
}

const std::string kSources =
    "[[source]]\nshape = \"flat\"\nlevel = 5\ncolor = [1, 1, 1]\n"
    "[[source]]\nshape = \"point\"\nx = 100\ny = 100\ncolor = [1, 1, 1]\nradius = 5\n"
    "[[source]]\nshape = \"hline\"\ny = 300\ncolor = [1, 1, 1]\nradius = 5\n"
    "[[source]]\nshape = \"vline\"\nx = 500\ncolor = [1, 1, 1]\nradius = 5\n"
    "[[source]]\nshape = \"curve\"\ncolor = [1, 1, 1]\nradius = 5\ncurve = { coefficients = [0.0], scale = 1, "
    "y_offset = 400 }\n"
    "[[source]]\nshape = \"point\"\nx = 100\ny = 100\ncolor = [2, 2, 2]\nradius = 9\n";

struct Click {
  int64_t x, y;
  int32_t picked;
};

class Pick : public ::testing::TestWithParam<Click> {};

TEST_P(Pick, TakesTheNearestWithinReach) {
  const SCENE_DOCUMENT document = scene(kSources);
  EXPECT_EQ(GetParam().picked, pick_source(&document, 640, GetParam().x, GetParam().y))
      << GetParam().x << "," << GetParam().y;
}

INSTANTIATE_TEST_SUITE_P(Clicks, Pick,
                         ::testing::Values(Click{100, 100, 5},  /* two points there: the later */
                                           Click{108, 100, 5},  /* 8 pixels away */
                                           Click{109, 100, -1}, /* 9 */
                                           Click{100, 92, 5}, Click{100, 91, -1},
                                           Click{20, 308, 2},                     /* along the hline */
                                           Click{20, 309, -1}, Click{492, 20, 3}, /* along the vline */
                                           Click{491, 20, -1}, Click{30, 392, 4}, /* over the curve's row */
                                           Click{30, 391, -1},
                                           Click{700, 400, -1})); /* beyond the picture: no curve there */

TEST(Pick, NeverAFlatLevel) {
  const SCENE_DOCUMENT document = scene("[[source]]\nshape = \"flat\"\nlevel = 5\ncolor = [1, 1, 1]\n");
  EXPECT_EQ(-1, pick_source(&document, 640, 0, 0));
}

}  // namespace
