/*
 * Snapping: the picture's edges, middle and thirds, and other sources'
 * places, within SNAP_REACH pixels and not one more; the dragged sources
 * are no targets; an axis not asked for stays.
 */
#include "snap.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace {

struct Drag {
  const char *what;
  int64_t x, y;       /* proposed */
  bool across, down;  /* the axes that may snap */
  int64_t to_x, to_y; /* where it settles */
  bool vertical, horizontal;
};

/* Each case's test is named by what it shows, spaces as underscores. */
void PrintTo(const Drag &d, std::ostream *out) { *out << case_name(d.what); }

class Snap : public ::testing::TestWithParam<Drag> {};

TEST_P(Snap, SettlesOnTheNearestLineWithinReach) {
  SCENE_DOCUMENT document;
  SCENE_SOURCE dragged, other, row;
  dragged.shape = other.shape = SHAPE_POINT;
  dragged.x = 100;
  dragged.y = 100;
  other.x = 500;
  other.y = 400;
  row.shape = SHAPE_HLINE;
  row.y = 50;
  document.sources = {dragged, other, row};
  const Drag &d = GetParam();
  int64_t x = d.x, y = d.y;
  SNAP_GUIDE guide;
  snap_place(document.sources, 640, 480, 1.0, {0}, d.across, d.down, &x, &y, &guide);
  EXPECT_EQ(d.to_x, x) << d.what;
  EXPECT_EQ(d.to_y, y) << d.what;
  EXPECT_EQ(d.vertical, guide.vertical) << d.what;
  EXPECT_EQ(d.horizontal, guide.horizontal) << d.what;
  if (guide.vertical) {
    EXPECT_EQ(x, guide.x);
  }
  if (guide.horizontal) {
    EXPECT_EQ(y, guide.y);
  }
}

INSTANTIATE_TEST_SUITE_P(Places, Snap,
                         ::testing::Values(Drag{"the middle column", 323, 100, true, true, 320, 100, true, false},
                                           Drag{"the thirds", 215, 158, true, true, 213, 160, true, true},
                                           Drag{"the last row and column", 634, 475, true, true, 639, 479, true, true},
                                           Drag{"another point", 505, 395, true, true, 500, 400, true, true},
                                           Drag{"an hline's row", 40, 57, true, true, 40, 50, false, true},
                                           Drag{"nine pixels: too far", 329, 100, true, true, 329, 100, false, false},
                                           Drag{"not its own place", 103, 104, true, true, 103, 104, false, false},
                                           Drag{"an axis held", 323, 158, false, true, 323, 160, false, true}));

TEST(Snap, ARadiusOnAWholeTen) {
  EXPECT_EQ(70, snap_radius(74));
  EXPECT_EQ(80, snap_radius(75));
  EXPECT_EQ(0, snap_radius(4));
  EXPECT_EQ(INT32_MAX / 10 * 10, snap_radius(INT32_MAX));
}

}  // namespace
