/*
 * Editing a scene that moves: an edit made at the frame shown goes into
 * the motion there, so the frame shows it and the file's other bytes stay;
 * an edit while playing pauses at a frame first; undo takes it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit_scene.h"
#include "editor.h"
#include "playback.h"
#include "press_key.h"
#include "source_status.h"

namespace {

const std::string kMoving =
    "duration = 4  # seconds\n"
    "[[source]]\n"
    "shape = \"point\"\n"
    "x = 100\n"
    "y = 50\n"
    "color = [255, 255, 255]\n"
    "radius = 40\n"
    "animate.x = [[0, 100], [2, 540]]  # across\n"
    "animate.radius = { wave = \"sine\", period = 2, min = 10, max = 50 }\n";

EDIT_SCENE moving_scene() {
  EDIT_SCENE scene;
  SCENE_ERROR error;
  EXPECT_EQ(0, scene_document_load(&scene.document, "moving.toml", kMoving.data(), kMoving.size(), &error))
      << error.message;
  scene.has_good = true;
  scene.saved = scene.document.sources;
  scene.saved_settings = scene_settings(&scene);
  scene.selected = 0;
  return scene;
}

std::string text_of(const EDIT_SCENE &scene) {
  std::string text;
  EXPECT_EQ("", scene_document_text(&scene.document, &text));
  return text;
}

bool press(EDIT_SCENE *scene, const std::string &key, int mods = 0) {
  std::string message;
  const bool taken = press_key(scene, key, mods, &message);
  EXPECT_EQ("", message);
  return taken;
}

TEST(MovingEdit, AKeyThatMovesGetsAKeyframeAtTheFrameShown) {
  EDIT_SCENE scene = moving_scene();
  playback_step(&scene, 30); /* 1 s: x half way, 320 */
  ASSERT_EQ(320, playback_sources(&scene)[0].x);
  EXPECT_NE(std::string::npos,
            source_status(playback_sources(&scene), 0, scene.time, 1.0 / 60).find("moving: x, radius"));
  ASSERT_TRUE(press(&scene, "right", EDIT_SHIFT));
  ASSERT_TRUE(press(&scene, "keypad +"));
  EXPECT_EQ(330, playback_sources(&scene)[0].x);
  EXPECT_EQ(51, playback_sources(&scene)[0].radius); /* the wave at its top, 50, and one more */
  EXPECT_EQ(100, scene.document.sources[0].x);       /* the key's own value stays */
  std::string expected = kMoving;
  expected.replace(expected.find("[[0, 100], [2, 540]]"), 20, "[[0, 100], [1, 330], [2, 540]]");
  expected.replace(expected.find("min = 10, max = 50"), 18, "min = 11, max = 51");
  EXPECT_EQ(expected, text_of(scene));
  EXPECT_NE(std::string::npos,
            source_status(playback_sources(&scene), 0, scene.time, 1.0 / 60).find("moving: x (keyframe here), radius"));
  /* Other frames: the new keyframe is there, linear between its neighbours. */
  playback_step(&scene, -15);
  EXPECT_EQ(215, playback_sources(&scene)[0].x);
  /* Undo takes both edits back, byte for byte. */
  std::string message;
  ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  EXPECT_EQ(kMoving, text_of(scene));
  EXPECT_FALSE(unsaved(&scene));
}

TEST(MovingEdit, AnEditWhilePlayingPausesOnAFrameAndLandsThere) {
  EDIT_SCENE scene = moving_scene();
  const auto start = std::chrono::steady_clock::now();
  playback_toggle(&scene, start);
  ASSERT_TRUE(playback_advance(&scene, start + std::chrono::milliseconds(1510)));
  ASSERT_TRUE(scene.playing);
  ASSERT_TRUE(press(&scene, "down"));
  EXPECT_FALSE(scene.playing);
  EXPECT_EQ(45.0 / 30.0, scene.time); /* frame 45, the last begun */
  EXPECT_NE(std::string::npos, text_of(scene).find("animate.x = [[0, 100], [2, 540]]  # across\n"));
  EXPECT_NE(std::string::npos, text_of(scene).find("\ny = 51\n")); /* y does not move */
}

}  // namespace
