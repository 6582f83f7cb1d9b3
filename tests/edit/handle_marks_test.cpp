/*
 * The handles' marks both front ends draw: where each shape's marks lie in
 * the window, a line's reach dotted either side, a curve along the rows
 * the engine samples, at any zoom; the unselected first, only with every.
 */
#include "handle_marks.h"

#include <gtest/gtest.h>

#include "source_geometry.h"

namespace {

// Builds sources and views by hand and checks the marks that handle_marks returns for them: their
// kind, order, place and size. The marks come back as a flat list, so the tests rely on its order,
// with a source's main mark ahead of its dot. Expected places come from the same view and row
// functions a front end can call, not from fixed numbers, where zoom is involved.
SCENE_SOURCE source(int32_t shape, int32_t x, int32_t y, int32_t radius) {
  SCENE_SOURCE s;
  s.shape = shape;
  s.x = x;
  s.y = y;
  s.radius = radius;
  if (shape == SHAPE_CURVE) {
    s.coefficients = {1.0, 0.0, 0.0};
    s.scale = 40;
    s.x_offset = x;
    s.y_offset = y;
  }
  return s;
}

PICTURE_VIEW view_at(int32_t level) {
  PICTURE_VIEW v;
  v.level = level;
  v.picture_width = 100;
  v.picture_height = 80;
  return v;
}

TEST(HandleMarks, ALinesReachIsDottedEitherSide) {
  const std::vector<HANDLE_MARK> marks =
      handle_marks({source(SHAPE_HLINE, 0, 50, 20)}, {0}, false, view_at(0), 100, 80);
  // Stops here on an empty list, since marks[0] is read next.
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(MARK_ROW, marks[0].kind);
  EXPECT_EQ(50, marks[0].y);
  size_t above = 0, below = 0;
  for (const HANDLE_MARK &m : marks) {
    if (m.kind != MARK_DOT) continue;
    EXPECT_EQ(0, m.x % REACH_DOT_SPACING);
    EXPECT_TRUE(m.selected);
    // Adds 1 when true: the reach of 20 about row 50 puts the dots on rows 30 and 70.
    above += m.y == 30;
    below += m.y == 70;
  }
  // Columns 0, 8, up to 96 make 13 dots.
  EXPECT_EQ(13u, above) << "every 8 columns of 100";
  EXPECT_EQ(13u, below);
}

TEST(HandleMarks, APointsCircleAndCentreAtTheZoom) {
  const std::vector<HANDLE_MARK> marks =
      handle_marks({source(SHAPE_POINT, 10, 20, 15)}, {0}, false, view_at(1), 300, 300);
  ASSERT_EQ(2u, marks.size());
  EXPECT_EQ(MARK_CIRCLE, marks[0].kind);
  EXPECT_EQ(window_x(view_at(1), 10), marks[0].x);
  EXPECT_EQ(window_y(view_at(1), 20), marks[0].y);
  EXPECT_EQ(30, marks[0].r) << "200%: twice the radius";
  EXPECT_EQ(MARK_DOT, marks[1].kind);
  EXPECT_EQ(marks[0].x, marks[1].x);
}

TEST(HandleMarks, ACurveFollowsTheRowsTheEngineSamples) {
  const SCENE_SOURCE curve = source(SHAPE_CURVE, 50, 40, 5);
  const std::vector<int32_t> rows = curve_rows(curve, 100);
  for (int32_t level : {0, 1, -1}) {
    const PICTURE_VIEW v = view_at(level);
    const std::vector<HANDLE_MARK> marks = handle_marks({curve}, {0}, false, v, 120, 90);
    ASSERT_EQ(2u, marks.size()) << level;
    ASSERT_EQ(MARK_POLYLINE, marks[0].kind);
    // One point for each window column the picture covers: at level 1 the 100 columns become 200,
    // cut to the window's 120.
    EXPECT_EQ(static_cast<size_t>(std::min<int64_t>(120, zoomed_edge(level, 100))), marks[0].points.size());
    for (const auto &[x, y] : marks[0].points)
      EXPECT_EQ(window_y(v, rows[static_cast<size_t>(picture_at(level, x))]), y) << "column " << x;
    EXPECT_EQ(MARK_DOT, marks[1].kind);
  }
}

TEST(HandleMarks, EveryShowsTheUnselectedFirstAndAFlatHasNone) {
  const std::vector<SCENE_SOURCE> sources = {source(SHAPE_POINT, 10, 10, 5), source(SHAPE_FLAT, 0, 0, 0),
                                             source(SHAPE_VLINE, 30, 0, 4)};
  EXPECT_TRUE(handle_marks(sources, {}, false, view_at(0), 100, 80).empty());
  // The flat adds nothing, so the unselected vline leads and the selected point's circle and dot
  // are the last two.
  const std::vector<HANDLE_MARK> marks = handle_marks(sources, {0}, true, view_at(0), 100, 80);
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(MARK_COLUMN, marks[0].kind);
  EXPECT_FALSE(marks[0].selected);
  EXPECT_EQ(MARK_CIRCLE, marks[marks.size() - 2].kind);
  EXPECT_TRUE(marks.back().selected);
}

}  // namespace
