/*
 * The scene box's fields: the loader's own checks, a refused field named
 * in plain words, a size that is too large only as a whole, and a duration
 * that makes a scene move or, empty, still.
 */
#include "settings_box.h"

#include <gtest/gtest.h>

#include "case_name.h"
#include "editor.h"

namespace {

struct SizeCase {
  const char *width, *height;
  const char *said; /* "" for a good size, */
  int bad_field;
  int32_t w, h; /* which is this */
};

/* Each case's test is named by what is typed, spaces as underscores. */
void PrintTo(const SizeCase &c, std::ostream *out) { *out << case_name(std::string(c.width) + "x" + c.height); }

class SizeBox : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeBox, ChecksAsTheLoaderDoes) {
  const SizeCase &c = GetParam();
  int bad = -2;
  SCENE_SETTINGS settings;
  EXPECT_EQ(c.said, settings_from_box({c.width, c.height, "", "30"}, false, &settings, &bad));
  EXPECT_EQ(c.bad_field, bad);
  if (std::string(c.said).empty()) {
    EXPECT_EQ(c.w, settings.width);
    EXPECT_EQ(c.h, settings.height);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SizeBox,
    ::testing::Values(SizeCase{"1920", "1080", "", -1, 1920, 1080}, SizeCase{" 64 ", "1_000", "", -1, 64, 1000},
                      SizeCase{"65535", "65535", "", -1, 65535, 65535},
                      SizeCase{"abc", "480", "width: \"abc\" is not a whole number", 0, 0, 0},
                      SizeCase{"640", "", "height: the field is empty", 1, 0, 0},
                      SizeCase{"0", "480", "\"width\" is 0; expected an integer from 1 to 65535", 0, 0, 0},
                      SizeCase{"640", "2.5", "\"height\" must be an integer from 1 to 65535, not a float", 1, 0, 0}));

TEST(SizeBox, GivesItsOwnValuesBack) {
  const SCENE_SETTINGS moving{777, 333, 2.5, 24}, still{640, 480, 0.0, 30};
  for (const SCENE_SETTINGS &given : {moving, still}) {
    SCENE_SETTINGS settings;
    int bad = 0;
    EXPECT_EQ("", settings_from_box(settings_box_values(given), false, &settings, &bad));
    EXPECT_EQ(given, settings);
  }
  EXPECT_EQ("", settings_box_values(still)[2]) << "a still scene's duration is empty";
}

struct TimingCase {
  const char *duration, *fps;
  bool sources_move;
  const char *said;
  int bad_field;
};
void PrintTo(const TimingCase &c, std::ostream *out) {
  *out << case_name(std::string(c.duration) + "_at_" + c.fps + (c.sources_move ? "_moving" : ""));
}

class TimingBox : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TimingBox, ChecksAsTheLoaderDoes) {
  const TimingCase &c = GetParam();
  SCENE_SETTINGS settings;
  int bad = -2;
  EXPECT_EQ(c.said, settings_from_box({"640", "480", c.duration, c.fps}, c.sources_move, &settings, &bad));
  EXPECT_EQ(c.bad_field, bad);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TimingBox,
    ::testing::Values(TimingCase{"4", "30", false, "", -1},
                      TimingCase{" ", "12", true,
                                 "duration: the scene's sources move (their animate tables "
                                 "need it); empty makes a still scene",
                                 2},
                      TimingCase{"", "12", false, "", -1},
                      TimingCase{"abc", "30", false, "duration: \"abc\" is not a number", 2},
                      TimingCase{"0", "30", false,
                                 "\"duration\" is 0; expected a time above 0 and up to 1000000 seconds", 2},
                      TimingCase{"2", "0", false, "\"fps\" is 0; expected an integer from 1 to 240", 3}));

}  // namespace

namespace {

/* OK in the box is one change of the scene's settings, which undo takes
 * back; a scene whose sources move cannot be made still. */
TEST(SettingsBox, AcceptIsOneChangeAndAMovingSceneStaysMoving) {
  EDIT_SCENE scene;
  const std::string text =
      "duration = 2\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [1, 2, 3]\nradius = 4\n"
      "animate.x = [[0, 1], [1, 9]]\n";
  SCENE_ERROR error;
  ASSERT_EQ(0, scene_document_load(&scene.document, "box.toml", text.data(), text.size(), &error)) << error.message;
  scene_file_read(&scene);
  int bad = -2;
  EXPECT_NE("", settings_box_accept(&scene, {"640", "480", "", "30"}, &bad));
  EXPECT_EQ(2, bad);
  EXPECT_EQ(2.0, scene.document.duration);
  EXPECT_EQ("", settings_box_accept(&scene, {"320", "200", "4", "12"}, &bad));
  EXPECT_EQ((SCENE_SETTINGS{320, 200, 4.0, 12}), scene_settings(&scene));
  std::string said;
  ASSERT_TRUE(undo_or_redo(&scene, false, &said));
  EXPECT_EQ((SCENE_SETTINGS{640, 480, 2.0, 30}), scene_settings(&scene)) << said;
}

}  // namespace
