/*
 * The quit guard's question: it names every scene with unsaved changes,
 * and the key or box to press again; with none, the first press quits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "view_input.h"

namespace {

EDIT_SCENE scene_at(const char *path, bool changed) {
  EDIT_SCENE scene;
  scene.path = path;
  scene.has_good = true;
  scene.document.sources.resize(1);
  scene.saved = scene.document.sources;
  if (changed) scene.document.sources[0].x = 7;
  return scene;
}

TEST(QuitGuard, NamesTheScenesWithUnsavedChanges) {
  std::vector<EDIT_SCENE> scenes;
  scenes.push_back(scene_at("/some/where/first.toml", true));
  scenes.push_back(scene_at("second.toml", false));
  scenes.push_back(scene_at("third.toml", true));
  VIEW_WINDOW window;
  VIEW_REQUEST request;
  ask_to_quit(scenes, &window, &request, "the close box");
  EXPECT_FALSE(request.quit);
  EXPECT_EQ(
      "unsaved changes in first.toml, third.toml: the close box again to quit without saving, ctrl+s to save "
      "the scene shown, ctrl+shift+s all",
      window.message);
  ask_to_quit(scenes, &window, &request, "the close box");
  EXPECT_TRUE(request.quit);
}

TEST(QuitGuard, QuitsAtOnceWithNothingUnsaved) {
  std::vector<EDIT_SCENE> scenes;
  scenes.push_back(scene_at("first.toml", false));
  VIEW_WINDOW window;
  VIEW_REQUEST request;
  ask_to_quit(scenes, &window, &request, "escape");
  EXPECT_TRUE(request.quit);
  EXPECT_EQ("", window.message);
}

}  // namespace
