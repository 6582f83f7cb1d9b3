/*
 * Clipboard text: copied sources load back as the same values, pasted
 * text is checked as a file is, and a paste at the pointer is centred
 * there.
 */
#include "paste.h"

#include <gtest/gtest.h>

namespace {

TEST(Paste, CopiedTextLoadsBackAsTheSameSources) {
  const std::string file =
      "[[source]]\nshape = \"point\"\nx = 3_20\ny = 330\ncolor = \"#FFE678\"\nradius = 70\nfalloff = 8.0\n"
      "[[source]]\nshape = \"curve\"\ncolor = [1, 2, 3]\nradius = 9\n"
      "curve = { coefficients = [0.5, -1, 2], scale = 100, x_offset = 10, y_offset = 20 }\n";
  SCENE_DOCUMENT document;
  ASSERT_EQ(0, scene_document_load(&document, "a.toml", file.data(), file.size(), nullptr));
  std::string text;
  ASSERT_EQ("", sources_as_text(document.sources, 0.0, &text));
  EXPECT_EQ(0u, text.find("[[source]]")) << text;
  std::vector<SCENE_SOURCE> back;
  ASSERT_EQ("", sources_from_text(text, 0.0, &back));
  ASSERT_EQ(document.sources.size(), back.size());
  for (size_t i = 0; i < back.size(); i++) {
    EXPECT_TRUE(scene_source_equal(document.sources[i], back[i])) << i;
    EXPECT_EQ(-1, back[i].origin) << "new to the scene it is pasted into";
  }
}

const std::string kMovingPoint =
    "[[source]]\nshape = \"point\"\nx = 0\ny = 10\nradius = 5\ncolor = [1, 2, 3]\n"
    "animate.x = [[0, 100], [2, 300]]\nanimate.y = { wave = \"square\", period = 4, min = 20, max = 60 }\n";

/* Sources that move are copied with their scene's duration, so that the
 * text is a scene of its own, and paste only into a scene that moves. */
TEST(Paste, MovingSourcesTakeTheirDurationAndPasteOnlyWhereScenesMove) {
  const std::string file = "duration = 4\n" + kMovingPoint;
  SCENE_DOCUMENT document;
  ASSERT_EQ(0, scene_document_load(&document, "a.toml", file.data(), file.size(), nullptr));
  std::string text;
  ASSERT_EQ("", sources_as_text(document.sources, 4.0, &text));
  EXPECT_EQ(0u, text.find("duration = 4\n")) << text;
  std::vector<SCENE_SOURCE> back;
  ASSERT_EQ("", sources_from_text(text, 2.5, &back));
  ASSERT_EQ(1u, back.size());
  EXPECT_TRUE(scene_source_equal(document.sources[0], back[0]));
  back.clear();
  EXPECT_EQ("the clipboard's sources move, and this scene is still: give it a duration first",
            sources_from_text(text, 0.0, &back));
  EXPECT_TRUE(back.empty());
}

TEST(Paste, TextIsCheckedAsAFileIs) {
  std::vector<SCENE_SOURCE> sources;
  EXPECT_EQ(0u, sources_from_text("[[source]]\nshape = \"point\"\nradius = -4\n", 0.0, &sources).find("clipboard:3:"));
  EXPECT_EQ("the clipboard holds no [[source]] table", sources_from_text("width = 10\n", 0.0, &sources));
  EXPECT_EQ(0u, sources_from_text(kMovingPoint, 4.0, &sources).find("clipboard:7:1: \"animate\" needs the scene's"));
  EXPECT_TRUE(sources.empty());
}

TEST(Paste, AtThePointerTheMiddleOfThePlacesGoesThere) {
  std::vector<SCENE_SOURCE> sources(3);
  sources[0].shape = sources[1].shape = SHAPE_POINT;
  sources[0].x = 100;
  sources[0].y = 100;
  sources[1].x = 200;
  sources[1].y = 300;
  sources[2].shape = SHAPE_FLAT; /* no place: neither counted nor moved */
  ASSERT_EQ("", centre_sources_at(&sources, 50, 50));
  EXPECT_EQ(0, sources[0].x);
  EXPECT_EQ(-50, sources[0].y);
  EXPECT_EQ(100, sources[1].x);
  EXPECT_EQ(150, sources[1].y);
}

/* A source that moves is placed where it stands at the moment shown, and
 * its motion goes with it. */
TEST(Paste, AtThePointerAMovingSourceIsPlacedAtTheMomentShown) {
  std::vector<SCENE_SOURCE> sources;
  ASSERT_EQ("", sources_from_text("duration = 4\n" + kMovingPoint, 4.0, &sources));
  ASSERT_EQ("", centre_sources_at(&sources, 50, 50, 1.0, 4.0)); /* at 1 s it stands at (200, 20) */
  const SCENE_SOURCE at = scene_source_at(sources[0], 1.0, 4.0);
  EXPECT_EQ(50, at.x);
  EXPECT_EQ(50, at.y);
  EXPECT_EQ(-150, sources[0].x); /* its own values, under the motion, move as far */
  EXPECT_EQ(40, sources[0].y);
  EXPECT_EQ(150.0, sources[0].motions[0].keyframes[1].value[0]);
  EXPECT_EQ(90.0, sources[0].motions[1].max);
}

/* Sources at the ends of the 32-bit range: a paste at the pointer moves
 * every value the same way or none, and says which would leave its range
 * (where a still source was clamped and a moving one was pasted but could
 * never be saved). */
struct FarCase {
  const char *what;
  std::string sources; /* [[source]] tables, in a 4-second loop */
  const char *why;     /* "" when it fits */
};

void PrintTo(const FarCase &c, std::ostream *out) { *out << c.what; }

class PasteFar : public ::testing::TestWithParam<FarCase> {};

TEST_P(PasteFar, MovesAllOrNone) {
  std::vector<SCENE_SOURCE> sources;
  ASSERT_EQ("", sources_from_text("duration = 4\n" + GetParam().sources, 4.0, &sources));
  const std::vector<SCENE_SOURCE> taken = sources;
  const std::string why = centre_sources_at(&sources, 320, 240, 0.0, 4.0);
  EXPECT_EQ(GetParam().why, why);
  if (!why.empty()) {
    for (size_t i = 0; i < taken.size(); i++) EXPECT_TRUE(scene_source_equal(taken[i], sources[i])) << i;
    return;
  }
  std::string text;
  EXPECT_EQ("", sources_as_text(sources, 4.0, &text)) << "a paste that fits can be saved";
}

const std::string kFarLeft = "[[source]]\nshape = \"point\"\nx = -2147483648\ny = 0\ncolor = [1, 2, 3]\nradius = 5\n";
const std::string kFarKeyframes =
    "[[source]]\nshape = \"point\"\nx = 0\ny = 0\ncolor = [1, 2, 3]\nradius = 5\n"
    "animate.x = [[0, 0], [1, 2147483647]]\n";

INSTANTIATE_TEST_SUITE_P(
    Ranges, PasteFar,
    ::testing::Values(
        FarCase{"a still source at the lowest x, and one with a keyframe at the highest", kFarLeft + kFarKeyframes,
                "source 2 of the clipboard cannot be centred at the pointer: its \"animate.x\" would reach "
                "3221225791; expected -2147483648 to 2147483647"},
        FarCase{"still sources at both ends of x",
                kFarLeft + "[[source]]\nshape = \"vline\"\nx = 2147483647\ncolor = [1, 2, 3]\nradius = 5\n",
                "source 2 of the clipboard cannot be centred at the pointer: its \"x\" would reach 2147483967; "
                "expected -2147483648 to 2147483647"},
        FarCase{"a wave's top near the highest y_offset",
                "[[source]]\nshape = \"curve\"\ncolor = [1, 2, 3]\nradius = 5\n"
                "curve = { coefficients = [1], scale = 10, y_offset = -2147483000 }\n"
                "animate.y_offset = { wave = \"sine\", period = 1, min = -2147483000, max = 2147483000 }\n",
                "source 1 of the clipboard cannot be centred at the pointer: its \"animate.y_offset\" would reach "
                "4294966240; expected -2147483648 to 2147483647"},
        FarCase{"a flicker near the highest y",
                "[[source]]\nshape = \"hline\"\ny = 2147483547\ncolor = [1, 2, 3]\nradius = 5\n"
                "animate.y = { flicker = 100, rate = 2 }\n"
                "[[source]]\nshape = \"hline\"\ny = -2147483167\ncolor = [1, 2, 3]\nradius = 5\n",
                "source 1 of the clipboard cannot be centred at the pointer: its \"animate.y\" would reach "
                "2147483682; expected -2147483648 to 2147483647"},
        FarCase{"values far out that stay in range", kFarLeft + kFarKeyframes.substr(0, kFarKeyframes.find("anim")),
                ""}));

}  // namespace
