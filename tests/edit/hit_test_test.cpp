/*
 * Hit testing and reach: which sources a press takes, in what order and
 * to do what; and the rectangle outside which a source adds nothing.
 */
#include "hit_test.h"

#include <gtest/gtest.h>

#include "source_geometry.h"

namespace {

SCENE_DOCUMENT scene(const std::string &text) {
  SCENE_DOCUMENT document;
  EXPECT_EQ(0, scene_document_load(&document, "pick.toml", text.data(), text.size(), nullptr));
  return document;
}

const std::string kSmall =
    "[[source]]\nshape = \"flat\"\nlevel = 5\ncolor = [1, 1, 1]\n"
    "[[source]]\nshape = \"point\"\nx = 100\ny = 100\ncolor = [1, 1, 1]\nradius = 5\n"
    "[[source]]\nshape = \"hline\"\ny = 300\ncolor = [1, 1, 1]\nradius = 5\n"
    "[[source]]\nshape = \"vline\"\nx = 500\ncolor = [1, 1, 1]\nradius = 5\n"
    "[[source]]\nshape = \"curve\"\ncolor = [1, 1, 1]\nradius = 5\ncurve = { coefficients = [0.0], scale = 1, "
    "y_offset = 400 }\n"
    "[[source]]\nshape = \"point\"\nx = 100\ny = 100\ncolor = [2, 2, 2]\nradius = 9\n";

/* A sun of two lights with one centre, under a wide hline. */
const std::string kSun =
    "[[source]]\nshape = \"point\"\nx = 320\ny = 330\ncolor = [1, 1, 1]\nradius = 70\n"
    "[[source]]\nshape = \"point\"\nx = 320\ny = 330\ncolor = [1, 1, 1]\nradius = 40\n"
    "[[source]]\nshape = \"hline\"\ny = 100\ncolor = [1, 1, 1]\nradius = 300\n";

struct Press {
  const std::string *text;
  int64_t x, y;
  std::vector<SOURCE_HIT> hits;
};

/* Each case's test is named by its place. */
void PrintTo(const Press &p, std::ostream *out) { *out << p.x << "_" << p.y; }

std::string shown(const std::vector<SOURCE_HIT> &hits) {
  std::string text;
  for (const SOURCE_HIT &h : hits) text += std::to_string(h.source) + (h.part == HIT_RING ? "ring " : "move ");
  return text;
}

class Hits : public ::testing::TestWithParam<Press> {};

TEST_P(Hits, AreTakenInOrderOfAim) {
  const SCENE_DOCUMENT document = scene(*GetParam().text);
  const std::vector<SOURCE_HIT> hits = hits_at(document.sources, 640, GetParam().x, GetParam().y, 1.0);
  EXPECT_EQ(shown(GetParam().hits), shown(hits)) << GetParam().x << "," << GetParam().y;
}

INSTANTIATE_TEST_SUITE_P(
    Presses, Hits,
    ::testing::Values(Press{&kSmall, 100, 100, {{5, HIT_MOVE}, {1, HIT_MOVE}}}, /* two centres: the later first */
                      Press{&kSmall, 108, 100, {{5, HIT_MOVE}, {1, HIT_MOVE}}}, /* 8 pixels: still the handles */
                      Press{&kSmall, 109, 100, {{5, HIT_RING}}},                /* 9: on the larger one's ring */
                      Press{&kSmall, 113, 100, {}},                             /* 13: beyond its ring's reach */
                      Press{&kSmall, 20, 308, {{2, HIT_MOVE}}},                 /* along the hline */
                      Press{&kSmall, 20, 309, {}}, Press{&kSmall, 492, 20, {{3, HIT_MOVE}}},
                      Press{&kSmall, 30, 392, {{4, HIT_MOVE}}}, /* over the curve's row */
                      Press{&kSmall, 700, 400, {}},             /* beyond the picture: no curve there */
                      /* Inside the sun, 32 pixels from its centre: the smaller disc, the larger, the line. */
                      Press{&kSun, 352, 330, {{1, HIT_MOVE}, {0, HIT_MOVE}, {2, HIT_MOVE}}},
                      /* On the larger disc's edge: its ring, then the line it lies in. */
                      Press{&kSun, 389, 330, {{0, HIT_RING}, {2, HIT_MOVE}}}, Press{&kSun, 320, 600, {}}));

TEST(Hits, NeverAFlatLevel) {
  const SCENE_DOCUMENT document = scene("[[source]]\nshape = \"flat\"\nlevel = 5\ncolor = [1, 1, 1]\n");
  EXPECT_TRUE(hits_at(document.sources, 640, 0, 0, 1.0).empty());
  EXPECT_EQ(-1, pick_source(document.sources, 640, 0, 0, 1.0));
}

struct Reach {
  int32_t source; /* in kSmall */
  PICTURE_RECT rect;
};

void PrintTo(const Reach &r, std::ostream *out) { *out << "source_" << r.source; }

class ReachRect : public ::testing::TestWithParam<Reach> {};

TEST_P(ReachRect, HoldsEveryPixelTheSourceTouches) {
  const SCENE_DOCUMENT document = scene(kSmall);
  const PICTURE_RECT r = reach_rect(document.sources[static_cast<size_t>(GetParam().source)], 640, 480);
  const PICTURE_RECT &e = GetParam().rect;
  EXPECT_EQ(e.left, r.left);
  EXPECT_EQ(e.top, r.top);
  EXPECT_EQ(e.right, r.right);
  EXPECT_EQ(e.bottom, r.bottom);
}

INSTANTIATE_TEST_SUITE_P(Sources, ReachRect,
                         ::testing::Values(Reach{0, {0, 0, 640, 480}},     /* a flat level: everything */
                                           Reach{1, {95, 95, 106, 106}},   /* radius 5 either side */
                                           Reach{2, {0, 295, 640, 306}},   /* an hline's rows */
                                           Reach{3, {495, 0, 506, 480}},   /* a vline's columns */
                                           Reach{4, {0, 395, 640, 406}})); /* a curve's rows */

TEST(ReachRect, IsCutToThePicture) {
  SCENE_SOURCE s;
  s.shape = SHAPE_POINT;
  s.x = 5;
  s.y = 470;
  s.radius = 20;
  const PICTURE_RECT r = reach_rect(s, 640, 480);
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(450, r.top);
  EXPECT_EQ(26, r.right);
  EXPECT_EQ(480, r.bottom);
  s.x = -100;
  EXPECT_TRUE(rect_empty(reach_rect(s, 640, 480))) << "wholly off the picture";
}

}  // namespace
