/*
 * The list of sources: which source a row holds, scrolled or not, and
 * what a row says.
 */
#include "source_list.h"

#include <gtest/gtest.h>

namespace {

// Checks the list's arithmetic without a window: list_layout turns the window's size and the
// number of sources into a panel at the right edge, and the other functions work from that layout,
// the first source shown and the count.
TEST(SourceList, RowsHoldTheSourcesFromTheFirstShown) {
  const LIST_LAYOUT layout = list_layout(640, 480, 1, 100);
  ASSERT_GT(layout.rows, 3);
  EXPECT_EQ(640 - layout.width, layout.left);
  EXPECT_TRUE(on_list(layout, 639, 0));
  EXPECT_FALSE(on_list(layout, layout.left - 1, 0));
  EXPECT_EQ(0, list_row_at(layout, 0, 100, 0));
  EXPECT_EQ(1, list_row_at(layout, 0, 100, layout.row_height));
  EXPECT_EQ(11, list_row_at(layout, 10, 100, layout.row_height + 1)) << "scrolled by ten";
  // Row 1 is on the panel, but with a count of 1 the only index is 0.
  EXPECT_EQ(-1, list_row_at(layout, 0, 1, layout.row_height)) << "past the last source";
  EXPECT_EQ(-1, list_row_at(layout, 0, 100, layout.rows * layout.row_height)) << "below the last row shown";
}

TEST(SourceList, IsAsTallAsItsSources) {
  const LIST_LAYOUT few = list_layout(640, 480, 1, 3);
  EXPECT_EQ(3 * few.row_height, few.height);
  EXPECT_FALSE(on_list(few, 639, few.height));
}

TEST(SourceList, FollowsASourceOutOfView) {
  const LIST_LAYOUT layout = list_layout(640, 140, 1, 100);
  EXPECT_EQ(0, list_first_showing(layout, 0, layout.rows - 1));
  // Scrolls no further than it must: source `rows` is one below the last row, so the first shown
  // goes from 0 to 1.
  EXPECT_EQ(1, list_first_showing(layout, 0, layout.rows));
  EXPECT_EQ(5, list_first_showing(layout, 9, 5));
}

TEST(SourceList, ARowNamesTheSourceAndWhereItIs) {
  SCENE_SOURCE point;
  point.shape = SHAPE_POINT;
  point.x = 320;
  point.y = 330;
  point.radius = 70;
  // The index counts from 0, the row's number from 1.
  EXPECT_EQ("3 point 320,330 r70", list_row_text(point, 2));
  point.shape = SHAPE_HLINE;
  point.blend = BLEND_SUBTRACT;
  EXPECT_EQ("1 hline y 330 r70 -", list_row_text(point, 0));
}

}  // namespace
