/*
 * A scene for the editor's tests: count points in a row, 10 pixels apart,
 * radius 5, loaded and saved as they are.
 */
#ifndef TESTS_POINTS_SCENE_H
#define TESTS_POINTS_SCENE_H

#include "edit_scene.h"

inline EDIT_SCENE points_scene(int count) {
  EDIT_SCENE scene;
  scene.has_good = true;
  for (int i = 0; i < count; i++) {
    SCENE_SOURCE s;
    s.shape = SHAPE_POINT;
    s.x = 10 * i;
    s.radius = 5;
    s.origin = i;
    scene.document.sources.push_back(s);
  }
  scene.saved = scene.document.sources;
  return scene;
}

#endif
