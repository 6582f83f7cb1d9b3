/*
 * k: the keys the last change changed get keyframes at the frame shown,
 * of every selected source that can move them, as one change; with no
 * such key, the keys to pick from; a still scene and a wave say why not.
 */
#include "keyframes.h"

#include <gtest/gtest.h>

#include "editor.h"
#include "playback.h"
#include "press_key.h"
#include "settings_box.h"
#include "timeline.h"

namespace {

const std::string kScene =
    "duration = 2\n"
    "fps = 4\n"
    "[[source]]\n"
    "shape = \"point\"\n"
    "x = 100\n"
    "y = 50\n"
    "color = [255, 255, 255]\n"
    "radius = 40\n"
    "animate.radius = { wave = \"sine\", period = 2, min = 10, max = 50 }\n"
    "[[source]]\n"
    "shape = \"hline\"\n"
    "y = 200\n"
    "color = [0, 0, 255]\n"
    "radius = 30\n";

EDIT_SCENE loaded(const std::string &text) {
  EDIT_SCENE scene;
  SCENE_ERROR error;
  EXPECT_EQ(0, scene_document_load(&scene.document, "k.toml", text.data(), text.size(), &error)) << error.message;
  scene_file_read(&scene);
  return scene;
}

std::string text_of(const EDIT_SCENE &scene) {
  std::string text;
  EXPECT_EQ("", scene_document_text(&scene.document, &text));
  return text;
}

TEST(Keyframes, KGivesTheKeysOfTheLastChangeAKeyframeAtTheFrameShown) {
  EDIT_SCENE scene = loaded(kScene);
  select_these(&scene, {0, 1}, 0);
  playback_step(&scene, 2); /* 0.5 s */
  std::string message;
  ASSERT_TRUE(press_key(&scene, "down", 0, &message)); /* y of both: 51 and 201 */
  EXPECT_EQ((std::vector<std::string>{"y"}), keys_last_changed(&scene));
  EXPECT_EQ((std::vector<std::string>{"y"}), keyframe_keys(&scene));
  EXPECT_EQ("keyframe of y at frame 2 of 8 at 0.50 s", add_keyframes(&scene, keyframe_keys(&scene)));
  const std::string text = text_of(scene);
  EXPECT_NE(std::string::npos, text.find("radius = 40\nanimate.radius = { wave = \"sine\", period = 2, min = 10, max = "
                                         "50 }\nanimate.y = [[0.5, 51]]\n"))
      << text;
  EXPECT_NE(std::string::npos, text.find("radius = 30\nanimate.y = [[0.5, 201]]\n")) << text;
  /* One change: undo gives the file back as it was after the arrow. */
  ASSERT_TRUE(undo_or_redo(&scene, false, &message));
  EXPECT_EQ(std::string::npos, text_of(scene).find("animate.y"));
  EXPECT_EQ(51, scene.document.sources[0].y);
}

TEST(Keyframes, WithNoKeyChangedTheUserPicksFromWhatTheSelectionCanMove) {
  EDIT_SCENE scene = loaded(kScene);
  select_one(&scene, 1); /* the hline: y, radius, strength, falloff, color */
  EXPECT_TRUE(keyframe_keys(&scene).empty());
  EXPECT_EQ((std::vector<std::string>{"y", "radius", "strength", "falloff", "color"}), keyframe_choices(&scene));
  EXPECT_EQ("keyframe of color at frame 0 of 8 at 0.00 s", add_keyframes(&scene, {"color"}));
  EXPECT_NE(std::string::npos, text_of(scene).find("animate.color = [[0, [0, 0, 255]]]"));
}

TEST(Keyframes, AWaveOrAStillSceneSaysWhyNot) {
  EDIT_SCENE scene = loaded(kScene);
  select_one(&scene, 0);
  EXPECT_EQ("no keyframe given: radius moves by a wave, not by keyframes", add_keyframes(&scene, {"radius"}));
  EXPECT_EQ(kScene, text_of(scene));
  EDIT_SCENE still = loaded("[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [1, 2, 3]\nradius = 4\n");
  select_one(&still, 0);
  EXPECT_EQ(0u, add_keyframes(&still, {"x"}).find("a still scene: give it a duration"));
  select_one(&still, -1);
  EXPECT_EQ("select sources first, then k gives them keyframes", add_keyframes(&still, {"x"}));
}

/* The timeline's strip as every front end lays it out: the loop between
 * margins at the text's scale, a tick a frame only where they stand apart. */
TEST(Timeline, TicksAFrameWhereTheyStandApart) {
  const EDIT_SCENE moving = loaded(kScene); /* 2 s at 4 fps: 8 frames */
  const TIMELINE_LAYOUT wide = timeline_layout(80, 1);
  EXPECT_EQ(6, wide.left);
  EXPECT_EQ(73, wide.right);
  const std::vector<int64_t> ticks = timeline_ticks(&moving, wide, 1);
  ASSERT_EQ(8u, ticks.size());
  EXPECT_EQ(wide.left, ticks.front());
  EXPECT_EQ(6 + 34, ticks[4]); /* 1 s of 2: half of 67 columns, rounded */
  for (size_t i = 1; i < ticks.size(); i++) EXPECT_GE(ticks[i] - ticks[i - 1], TIMELINE_TICK_SPACING);
  EXPECT_TRUE(timeline_ticks(&moving, timeline_layout(40, 1), 1).empty()) << "27 columns for 8 frames";
  EXPECT_TRUE(timeline_ticks(&moving, timeline_layout(80, 2), 2).empty()) << "at scale 2 they need 8 apart";
  EXPECT_TRUE(timeline_ticks(&moving, timeline_layout(160, 2), 2).size() == 8u);
  const EDIT_SCENE still = loaded("[[source]]\nshape = \"flat\"\nlevel = 5\ncolor = [1, 2, 3]\n");
  EXPECT_TRUE(timeline_ticks(&still, wide, 1).empty());
}

/* Keyframes past the loop, which a much shorter duration leaves behind,
 * are drawn at its end, and a press there finds them: every column within
 * the strip, whatever the ratio of a keyframe's time to the loop. */
TEST(Timeline, KeyframesPastAShortLoopLieAtItsEnd) {
  EDIT_SCENE scene = loaded(
      "duration = 4\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [1, 2, 3]\nradius = 4\n"
      "animate.x = [[2, 10], [3.5, 20]]\n");
  std::vector<std::string> values = settings_box_values(scene_settings(&scene));
  values[2] = "1e-300";
  int bad = -1;
  ASSERT_EQ("", settings_box_accept(&scene, values, &bad));
  ASSERT_EQ(1e-300, scene.document.duration);
  select_one(&scene, 0);
  const TIMELINE_LAYOUT layout = timeline_layout(200, 1);
  for (double mark : timeline_marks(&scene)) EXPECT_EQ(layout.right, timeline_x(&scene, layout, mark));
  EDIT_POINTER pointer;
  timeline_press(&scene, &pointer, layout, layout.right);
  EXPECT_EQ(2.0, scene.timeline_mark);
  EXPECT_EQ(0.0, timeline_time_at(&scene, layout, layout.right));
}

/* A click on a mark chooses it and shows its moment, as a click elsewhere
 * on the strip shows that frame. */
TEST(Timeline, AClickOnAMarkShowsItsMoment) {
  EDIT_SCENE scene = loaded(
      "duration = 4\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [1, 2, 3]\nradius = 4\n"
      "animate.x = [[0, 10], [3, 20]]\n");
  select_one(&scene, 0);
  const TIMELINE_LAYOUT layout = timeline_layout(200, 1);
  const int64_t at = timeline_x(&scene, layout, 3.0);
  EDIT_POINTER pointer;
  timeline_press(&scene, &pointer, layout, at);
  timeline_release(&scene, &pointer, layout, at);
  EXPECT_EQ(3.0, scene.timeline_mark);
  EXPECT_EQ(3.0, scene.time);
}

}  // namespace
