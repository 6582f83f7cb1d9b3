/*
 * The one description of each value of a source: every key the schema
 * gives a shape has one, and every value written through the one table
 * writer (as a save writes a new source, as scene_edit reads it, as a box
 * shows it) loads back as the same source.
 */
#include "source_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_document.h"
#include "scene_schema.h"

namespace {

/* A source of the shape with no value at its default. */
SCENE_SOURCE unusual(int32_t shape) {
  SCENE_SOURCE s;
  s.shape = shape;
  s.blend = BLEND_SUBTRACT;
  s.strength = 2.0f; /* whole: a save must still write a float */
  s.falloff = 0.1f;
  s.x = -7;
  s.y = 2147483647;
  s.level = 63;
  s.r = 1, s.g = 254, s.b = 16;
  s.radius = 12;
  s.coefficients = {1.0, -0.25, 3.0};
  s.scale = -40;
  s.x_offset = 5;
  s.y_offset = -2147483647 - 1;
  return s;
}

/* The source as read back from text, or a failed test. */
SCENE_SOURCE read_back(const std::string &text) {
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  EXPECT_EQ(0, scene_document_load(&document, "table", text.data(), text.size(), &error)) << error.message << text;
  EXPECT_EQ(1u, document.sources.size()) << text;
  return document.sources.empty() ? SCENE_SOURCE() : document.sources[0];
}

void expect_same(const SCENE_SOURCE &want, SCENE_SOURCE got, const std::string &how) {
  got.origin = want.origin;
  EXPECT_TRUE(scene_source_equal(want, got)) << how;
}

TEST(SourceValues, EveryKeyAShapeReadsIsDescribed) {
  for (int32_t shape = SHAPE_FLAT; shape <= SHAPE_CURVE; shape++)
    for (const std::string &key : scene_source_keys(shape)) EXPECT_NE(nullptr, source_value(key)) << key;
  for (std::string_view key : scene_animated_keys) EXPECT_NE(nullptr, source_value_animated(std::string(key))) << key;
}

TEST(SourceValues, EveryValueWrittenReadsBackTheSame) {
  for (int32_t shape = SHAPE_FLAT; shape <= SHAPE_CURVE; shape++) {
    const SCENE_SOURCE s = unusual(shape);
    const std::string name = scene_shape_name(shape);
    const std::string saved = source_new_table(s, "\n");
    expect_same(s, read_back(saved), name + ", as saved:\n" + saved);
    const std::string shortest = source_table_text(
        shape,
        [&](const SOURCE_VALUE &v) -> std::optional<std::string> { return source_value_toml(s, v, FLOATS_SHORTEST); },
        "\r\n");
    expect_same(s, read_back(shortest), name + ", shortest:\n" + shortest);
    const std::string boxed = source_table_text(
        shape,
        [&](const SOURCE_VALUE &v) -> std::optional<std::string> {
          return source_field_toml(v, source_value_field(s, v));
        },
        "\n");
    expect_same(s, read_back(boxed), name + ", from its box's fields:\n" + boxed);
  }
}

TEST(SourceValues, ASaveWritesWhatDiffersFromTheDefaults) {
  SCENE_SOURCE s;
  s.shape = SHAPE_CURVE;
  s.strength = 2.0f;
  s.coefficients = {1.0};
  s.scale = 100;
  s.radius = 100;
  EXPECT_EQ(
      "[[source]]\nshape = \"curve\"\nstrength = 2.0\ncolor = [255, 255, 255]\nradius = 100\n"
      "curve = { coefficients = [1.0], scale = 100 }\n",
      source_new_table(s, "\n"));
}

}  // namespace
