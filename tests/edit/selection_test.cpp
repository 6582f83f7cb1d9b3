/*
 * Groups: the selection as shift+click and a rectangle make it, and the
 * keys acting on every selected source as one change.
 */
#include <gtest/gtest.h>

#include "editor.h"
#include "points_scene.h"
#include "press_key.h"

namespace {

// Each test builds a row of points with points_scene, selects some of them, and compares the
// selected indexes with a literal list through chosen, which gives them in ascending order.
// Selections are made directly with select_one and toggle_selected or, like the edits, through
// press_key, which calls keep_selection_valid before it looks the key up. Edits move, add or
// remove sources, so the tests also check positions, and one counts the undo steps left behind.
std::vector<int32_t> chosen(const EDIT_SCENE &scene) { return selection_of(&scene); }

TEST(Selection, ShiftClicksAddAndTakeOut) {
  EDIT_SCENE scene = points_scene(5);
  select_one(&scene, 3);
  toggle_selected(&scene, 1);
  toggle_selected(&scene, 4);
  EXPECT_EQ((std::vector<int32_t>{1, 3, 4}), chosen(scene));
  EXPECT_EQ(4, scene.selected) << "the last added is the one the status line shows";
  toggle_selected(&scene, 4);
  EXPECT_EQ((std::vector<int32_t>{1, 3}), chosen(scene));
  EXPECT_TRUE(is_selected(&scene, 1));
  EXPECT_FALSE(is_selected(&scene, 4));
  // Two sources remain, so the selected index 3 now points past the end. The check below also
  // accepts an empty selection; it rules out only indexes from 2 up.
  scene.document.sources.resize(2); /* an undo took sources away */
  keep_selection_valid(&scene);
  for (int32_t i : chosen(scene)) EXPECT_LT(i, 2);
}

TEST(Selection, KeysChangeEveryOneAsOneStep) {
  EDIT_SCENE scene = points_scene(5);
  select_one(&scene, 1);
  toggle_selected(&scene, 3);
  std::string message;
  ASSERT_TRUE(press_key(&scene, "s", 0, &message));
  EXPECT_FLOAT_EQ(1.1f, scene.document.sources[1].strength);
  EXPECT_FLOAT_EQ(1.1f, scene.document.sources[3].strength);
  EXPECT_FLOAT_EQ(1.0f, scene.document.sources[2].strength);
  ASSERT_TRUE(press_key(&scene, "right", 0, &message));
  EXPECT_EQ(11, scene.document.sources[1].x);
  EXPECT_EQ(31, scene.document.sources[3].x);
  // Two keys over two sources leave two undo steps, not four.
  EXPECT_EQ(2u, scene.history.undo.size());
  ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  EXPECT_FALSE(unsaved(&scene)) << "two undos took both changes back from both sources";
}

TEST(Selection, DuplicateAndDeleteTakeTheGroup) {
  EDIT_SCENE scene = points_scene(4);
  select_one(&scene, 0);
  toggle_selected(&scene, 2);
  std::string message;
  ASSERT_TRUE(press_key(&scene, "d", EDIT_CTRL, &message));
  ASSERT_EQ(6u, scene.document.sources.size());
  /* 0, copy of 0, 1, 2, copy of 2, 3: the copies selected, each 10
   * pixels right of and below its source. */
  EXPECT_EQ(10, scene.document.sources[1].x);
  EXPECT_EQ(10, scene.document.sources[1].y);
  // Each copy goes in straight after its source, so the copy of source 2 lands at index 4, behind
  // the earlier copy; its x is 20 + 10.
  EXPECT_EQ(30, scene.document.sources[4].x);
  EXPECT_EQ((std::vector<int32_t>{1, 4}), chosen(scene));
  ASSERT_TRUE(press_key(&scene, "delete", 0, &message));
  EXPECT_EQ(4u, scene.document.sources.size());
  EXPECT_TRUE(chosen(scene).empty());
  for (int i = 0; i < 4; i++) EXPECT_EQ(10 * i, scene.document.sources[static_cast<size_t>(i)].x);
}

TEST(Selection, CtrlASelectsEverySource) {
  EDIT_SCENE scene = points_scene(3);
  std::string message;
  ASSERT_TRUE(press_key(&scene, "a", EDIT_CTRL, &message));
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), chosen(scene));
}

}  // namespace
