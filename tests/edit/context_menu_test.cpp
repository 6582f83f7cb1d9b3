/*
 * The right click's menu: what it selects, which items fit the place,
 * and that each item does what its key does, at the place clicked.
 */
#include "context_menu.h"

#include <gtest/gtest.h>

#include "points_scene.h"

namespace {

// Opens the menu with pointer_right, then checks the selection it left in the scene and the items
// it returned. An item carries a label, a command id and the key press with the place clicked, so
// a test can look that key up with command_for_key and pass the press to run_command, as a front
// end's key would go. On this shared canvas pointer places and scene places agree: a click at 300,
// 200 adds a light at 300, 200.
const POINTER_CANVAS canvas{640, 480, 1.0};

std::vector<std::string> labels(const std::vector<MENU_ITEM> &menu) {
  std::vector<std::string> all;
  for (const MENU_ITEM &item : menu) all.push_back(item.label);
  return all;
}

TEST(ContextMenu, OnASourceSelectsItAndOffersTheSelectionsCommandsThenThePlaces) {
  EDIT_SCENE scene = points_scene(4); /* x = 0, 10, 20, 30 at y = 0, radius 5 */
  select_one(&scene, 0);
  // x = 20 is the centre of source 2, while source 0 was selected before.
  const std::vector<MENU_ITEM> menu = pointer_right(&scene, canvas, 20, 0);
  EXPECT_EQ(2, scene.selected);
  EXPECT_TRUE(scene.group.empty());
  EXPECT_EQ((std::vector<std::string>{"edit", "duplicate", "delete", "raise", "lower", "copy", "paste here",
                                      "add a light here"}),
            labels(menu));
  for (const MENU_ITEM &item : menu) {
    // Looked up as with a selection, since the click has just made one.
    const EDIT_COMMAND *command = command_for_key(item.press.key, item.press.mods, true);
    ASSERT_NE(nullptr, command) << item.label;
    EXPECT_EQ(item.command, command->id) << item.label << ": its key runs another command";
    EXPECT_EQ(20, item.press.x);
    EXPECT_EQ(0, item.press.y);
  }
}

TEST(ContextMenu, OnASelectedSourceKeepsTheSelection) {
  EDIT_SCENE scene = points_scene(4);
  select_these(&scene, {0, 1, 3}, 0);
  // Lands on source 3, which is already in the selection.
  pointer_right(&scene, canvas, 30, 0);
  EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), selection_of(&scene));
  EXPECT_EQ(3, scene.selected) << "the one clicked is the one the status line shows";
}

TEST(ContextMenu, OnNothingSelectsNothingAndOffersThePlacesCommandsThere) {
  EDIT_SCENE scene = points_scene(4);
  select_one(&scene, 1);
  // Far from the sources, which end at x = 35.
  const std::vector<MENU_ITEM> menu = pointer_right(&scene, canvas, 300, 200);
  EXPECT_EQ(-1, scene.selected);
  ASSERT_EQ((std::vector<std::string>{"paste here", "add a light here"}), labels(menu));
  const MENU_ITEM &add = menu[1];
  // Looked up with false, because the click has cleared the selection.
  const EDIT_COMMAND *command = command_for_key(add.press.key, add.press.mods, false);
  ASSERT_NE(nullptr, command);
  run_command(&scene, *command, add.press);
  ASSERT_EQ(5u, scene.document.sources.size());
  EXPECT_EQ(300, scene.document.sources[4].x) << "added where the menu was opened";
  EXPECT_EQ(200, scene.document.sources[4].y);
}

TEST(ContextMenu, RaiseDrawsTheSourceLaterInTheFile) {
  EDIT_SCENE scene = points_scene(3);
  const std::vector<MENU_ITEM> menu = pointer_right(&scene, canvas, 0, 0);
  const MENU_ITEM &raise = menu[3];
  // Guards the fixed index 3: a reordered menu stops here before another command runs.
  ASSERT_EQ("raise", raise.label);
  run_command(&scene, *command_for_key(raise.press.key, raise.press.mods, true), raise.press);
  // Sources 0 and 1 have changed places: x = 0, 10 has become 10, 0.
  EXPECT_EQ(10, scene.document.sources[0].x);
  EXPECT_EQ(0, scene.document.sources[1].x);
}

}  // namespace
