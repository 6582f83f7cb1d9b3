/*
 * The documents' C interface: values read and set by key as TOML text,
 * checked by the loader with its own words; sources added, removed and
 * moved; the text written back with only the changed values rewritten.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "headless.h"
#include "scene_edit.h"
#include "scene_schema.h"

namespace {

// Written in forms that a plain rewrite would lose: a hexadecimal x, a colour in mixed-case digits
// and comments. The height is left out, as are blend, strength and falloff, so that defaults can
// be read too.
const char kScene[] =
    "# two lights\n"
    "width = 320\n"
    "\n"
    "[[source]]\n"
    "shape = \"point\"   # the sun\n"
    "x = 0x10\n"
    "y = 2\n"
    "color = \"#AbCdEf\"\n"
    "radius = 60\n"
    "\n"
    "[[source]]\n"
    "shape = \"hline\"\n"
    "y = 200\n"
    "color = [1, 2, 3]\n"
    "radius = 50\n";

// Owns the document from load to destroy, so a test that stops early still releases it. It must
// not be copied, since both copies would destroy the same pointer.
struct Document {
  SCENE_DOCUMENT *document;
  explicit Document(const std::string &text) {
    SCENE_ERROR error;
    document = scene_edit_load("lights.toml", text.data(), text.size(), &error);
    EXPECT_NE(nullptr, document) << error.message;
  }
  ~Document() { scene_edit_destroy(document); }
  // A negative length means that the source has no such value. The length returned is the length
  // needed even when nothing was written, so values read through here have to fit in the 64 bytes.
  std::string get(int32_t index, const char *key) const {
    char value[64];
    const int32_t length = scene_edit_get(document, index, key, value, sizeof value);
    return length < 0 ? "(none)" : std::string(value, static_cast<size_t>(length));
  }
  std::string text() const {
    SCENE_ERROR error;
    size_t size = 0;
    // The text comes from the C interface as a malloc'd block that the caller frees, so it is
    // copied first. A refusal becomes a string with the reason in it, which a failed comparison
    // then prints.
    char *text = scene_edit_text(document, &size, &error);
    if (!text) return std::string("(refused) ") + error.message;
    std::string copy(text, size);
    free(text);
    return copy;
  }
};

// Changes the first occurrence only, and from must occur: otherwise find gives npos and replace
// throws. Hence "radius = 50\n" with its newline, which picks one line.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
  return text.replace(text.find(from), from.size(), to);
}

TEST(SceneEditApi, ReadsEveryKeyTheShapeReadsGivenOrNot) {
  Document d(kScene);
  int32_t width, height;
  scene_edit_size(d.document, &width, &height);
  EXPECT_EQ(320, width);
  EXPECT_EQ(SCENE_DEFAULT_HEIGHT, height);
  ASSERT_EQ(2, scene_edit_count(d.document));
  EXPECT_EQ("\"point\"", d.get(0, "shape"));
  EXPECT_EQ("16", d.get(0, "x"));
  // Colours are read back as three decimal channels however the file writes them: AB, CD and EF
  // are 171, 205 and 239.
  EXPECT_EQ("[171, 205, 239]", d.get(0, "color"));
  // Neither this key nor strength is in the text; what comes back is the default in force.
  EXPECT_EQ("\"add\"", d.get(0, "blend"));
  EXPECT_EQ("1", d.get(0, "strength"));
  EXPECT_EQ("(none)", d.get(1, "x")) << "an hline has no column";
  EXPECT_EQ("(none)", d.get(0, "level"));
  EXPECT_EQ("(none)", d.get(2, "y")) << "no third source";
  // "[171, 205, 239]" is 15 characters, far more than the three here. The marks show whether the
  // buffer was touched.
  char small[3] = {'?', '?', '?'};
  EXPECT_EQ(15, scene_edit_get(d.document, 0, "color", small, sizeof small)) << "the length needed";
  EXPECT_EQ('?', small[0]) << "nothing written where it does not fit";
}

TEST(SceneEditApi, ASetValueRewritesThatValueAlone) {
  Document d(kScene);
  SCENE_ERROR error;
  // The new number keeps the notation of the old one: 26 is written as 0x1a where 0x10 stood.
  ASSERT_EQ(0, scene_edit_set(d.document, 0, "x", "26", &error)) << error.message;
  ASSERT_EQ(0, scene_edit_set(d.document, 0, "color", "\"#102030\"", &error)) << error.message;
  // The source has no falloff yet, so the key gets a line of its own after the last one in that
  // source's table.
  ASSERT_EQ(0, scene_edit_set(d.document, 1, "falloff", "2.5", &error)) << error.message;
  EXPECT_EQ("[16, 32, 48]", d.get(0, "color"));
  std::string expected = replaced(kScene, "x = 0x10", "x = 0x1a");
  expected = replaced(expected, "\"#AbCdEf\"", "\"#102030\"");
  expected = replaced(expected, "radius = 50\n", "radius = 50\nfalloff = 2.5\n");
  EXPECT_EQ(expected, d.text());
}

TEST(SceneEditApi, RefusedValuesLeaveTheSourceAsItWas) {
  Document d(kScene);
  // message is only the beginning that is compared. For x it stops after the key's name, so the
  // wording that follows is left open. That value carries a second line setting y, which shows
  // that one value cannot bring another key in with it.
  struct Refused {
    const char *key, *value, *message;
  } refused[] = {
      {"radius", "\"big\"", "lights.toml: source 1: \"radius\" must be an integer"},
      {"color", "[1, 2]", "lights.toml: source 1: \"color\" must be [red, green, blue]"},
      {"x", "1\ny = 5", "lights.toml: source 1: x: "},
      {"level", "50", "lights.toml: source 1: a point does not read \"level\""},
      {"shape", "\"star\"", "lights.toml: source 1: shape: unknown shape \"star\""},
  };
  for (const Refused &r : refused) {
    SCENE_ERROR error;
    EXPECT_EQ(-1, scene_edit_set(d.document, 0, r.key, r.value, &error)) << r.key << " = " << r.value;
    EXPECT_EQ(0, strncmp(r.message, error.message, strlen(r.message))) << error.message;
    // The value did not come from the file, so the error has no line to point to.
    EXPECT_EQ(0, error.line);
  }
  EXPECT_EQ(kScene, d.text());
}

/* Every key the format knows, and some it does not, on a source of every
 * shape, each moving: a key either has a value, which set takes back as
 * it was, or get has none and set refuses it naming the key, the document
 * unchanged. "animate" and "curve" are tables: no value of their own. */
TEST(SceneEditApi, EveryKeyGivesAValueOrARefusal) {
  // One source of each shape, in the order of the shapes, with the animate table given as a dotted
  // key, inline and as a table of its own.
  const std::string scene =
      "duration = 2\n"
      "[[source]]\nshape = \"flat\"\nlevel = 10\ncolor = [1, 2, 3]\nanimate.level = [[0, 10], [1, 20]]\n"
      "[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [1, 2, 3]\nradius = 5\nanimate = { x = [[0, 1], [1, 9]] }\n"
      "[[source]]\nshape = \"hline\"\ny = 2\ncolor = [1, 2, 3]\nradius = 5\n"
      "[[source]]\nshape = \"vline\"\nx = 2\ncolor = [1, 2, 3]\nradius = 5\nanimate.radius = [[0, 5], [1, 6]]\n"
      "[[source]]\nshape = \"curve\"\ncurve = { coefficients = [1, 0], scale = 10 }\ncolor = [1, 2, 3]\n"
      "radius = 5\n[source.animate]\nx_offset = [[0, 0], [1, 4]]\n";
  Document d(scene);
  std::vector<std::string> keys = scene_keys();
  // Near misses of real keys: an empty name, a prefix with nothing after it, unknown and too deep
  // dotted names, another spelling and another case.
  for (const char *odd : {"", "curve.", "curve.bogus", "animate.x", "x.y", "colour", "Radius", "curve.scale.x"})
    keys.emplace_back(odd);
  for (int32_t index = 0; index < scene_edit_count(d.document); index++)
    for (const std::string &key : keys) {
      SCOPED_TRACE("source " + std::to_string(index) + ", key \"" + key + "\"");
      char value[256];
      const int32_t length = scene_edit_get(d.document, index, key.c_str(), value, sizeof value);
      SCENE_ERROR error{};
      if (length >= 0) {
        // A longer value would not have been written to the buffer at all, and the string below
        // would be built from whatever the buffer held.
        ASSERT_LT(static_cast<size_t>(length), sizeof value);
        const std::string was(value, static_cast<size_t>(length));
        EXPECT_EQ(0, scene_edit_set(d.document, index, key.c_str(), was.c_str(), &error)) << error.message;
        EXPECT_EQ(was, d.get(index, key.c_str()));
        continue;
      }
      const std::string before = d.text();
      // A number, a list of keyframes, an animate table and a curve table: each is the right kind
      // of value for something, so a refusal has to come from the key and not from the value's
      // type.
      for (const char *attempt : {"1", "[[0, 20], [2, 300]]", "{ x = [[0, 20], [2, 300]] }", "{ scale = 2 }"}) {
        EXPECT_EQ(-1, scene_edit_set(d.document, index, key.c_str(), attempt, &error)) << attempt;
        EXPECT_NE(nullptr, strstr(error.message, ("\"" + key + "\"").c_str())) << error.message;
      }
      EXPECT_EQ(before, d.text());
    }
  SCENE_ERROR error{};
  // Messages count sources from 1 while the interface counts from 0, so index 1 is "source 2". The
  // keys offered are those with a value of their own for that shape.
  EXPECT_EQ(-1, scene_edit_set(d.document, 1, "animate", "{ x = [[0, 20], [2, 300]] }", &error));
  EXPECT_STREQ(
      "lights.toml: source 2: \"animate\" is a table, not a value; expected one of \"shape\", \"blend\", "
      "\"strength\", \"falloff\", \"x\", \"y\", \"color\", \"radius\"",
      error.message);
  EXPECT_EQ(-1, scene_edit_set(d.document, 4, "curve.bogus", "1", &error));
  EXPECT_STREQ(
      "lights.toml: source 5: a curve has no value \"curve.bogus\"; expected one of \"shape\", \"blend\", "
      "\"strength\", \"falloff\", \"color\", \"radius\", \"curve.coefficients\", \"curve.scale\", "
      "\"curve.x_offset\", \"curve.y_offset\"",
      error.message);
  // Setting each value back to what it was must not have changed the text either, so all the
  // accepted sets are checked here along with the refusals.
  EXPECT_EQ(scene, d.text());
}

TEST(SceneEditApi, AShapeChangedKeepsWhatTheShapesShare) {
  Document d(kScene);
  SCENE_ERROR error;
  ASSERT_EQ(0, scene_edit_set(d.document, 1, "shape", "\"curve\"", &error)) << error.message;
  // The hline had no curve, so the new shape gets a constant one, while the colour and radius that
  // both shapes read are carried over.
  EXPECT_EQ("[0]", d.get(1, "curve.coefficients"));
  EXPECT_EQ("[1, 2, 3]", d.get(1, "color"));
  EXPECT_EQ("50", d.get(1, "radius"));
  ASSERT_EQ(0, scene_edit_set(d.document, 1, "curve.coefficients", "[1.0, 0.0, -2.5]", &error)) << error.message;
  // Numbers are read back in their shortest form, so 1.0 comes back as 1.
  EXPECT_EQ("[1, 0, -2.5]", d.get(1, "curve.coefficients"));
  OwnedList list;
  ASSERT_EQ(0, scene_edit_list(d.document, &list));
  ASSERT_EQ(2, list.list.count);
  // The curve is the document's second source yet stands at the head, so the list runs from the
  // last source to the first.
  EXPECT_EQ(SHAPE_CURVE, list.list.head->shape);
  // Three coefficients make a polynomial of degree 2.
  EXPECT_EQ(2, list.list.head->curve->degree);
}

TEST(SceneEditApi, SourcesAddedMovedAndRemoved) {
  Document d(kScene);
  SCENE_ERROR error;
  // Adding returns the index of the new source, which goes at the end: 2 when there were two.
  ASSERT_EQ(2, scene_edit_add(d.document, SHAPE_FLAT));
  ASSERT_EQ(0, scene_edit_set(d.document, 2, "level", "40", &error)) << error.message;
  // Moving the flat to the front gives flat, point, hline, so the removal at index 2 takes the
  // hline.
  ASSERT_EQ(0, scene_edit_move(d.document, 2, 0));
  ASSERT_EQ(0, scene_edit_remove(d.document, 2));
  // Two sources are left, so index 2 is past the end, both for removing and as the place to move
  // to. Shape 5 is one past the curve, the last shape.
  EXPECT_EQ(-1, scene_edit_remove(d.document, 2));
  EXPECT_EQ(-1, scene_edit_move(d.document, 0, 2));
  EXPECT_EQ(-1, scene_edit_add(d.document, 5));
  const std::string text = d.text();
  // The new source is written after the file's opening comment and width, although it now comes
  // before sources that were there first.
  EXPECT_EQ(0u, text.find("# two lights\nwidth = 320\n\n[[source]]\nshape = \"flat\"\nlevel = 40\n")) << text;
  EXPECT_NE(std::string::npos, text.find("shape = \"point\"   # the sun\nx = 0x10\n")) << text;
  EXPECT_EQ(std::string::npos, text.find("hline")) << text;
}

TEST(SceneEditApi, AnInlineArrayTakesValuesOnly) {
  Document d("source = [{ shape = \"point\", x = 1, y = 2, color = [9, 9, 9], radius = 3 }]\n");
  SCENE_ERROR error;
  // Sources held in an inline array can have their values set but cannot be added or removed, and
  // this call lets a caller know beforehand. The value set below changes a single digit of the
  // line.
  EXPECT_EQ(0, scene_edit_can_restructure(d.document));
  EXPECT_EQ(-1, scene_edit_add(d.document, SHAPE_POINT));
  EXPECT_EQ(-1, scene_edit_remove(d.document, 0));
  ASSERT_EQ(0, scene_edit_set(d.document, 0, "y", "7", &error)) << error.message;
  EXPECT_EQ("source = [{ shape = \"point\", x = 1, y = 7, color = [9, 9, 9], radius = 3 }]\n", d.text());
}

TEST(SceneEditApi, ANewSceneAndItsSize) {
  Document d("");
  SCENE_ERROR error;
  // Both sides are checked against the range: zero is too small, and one above SCENE_MAX_SIZE too
  // large.
  EXPECT_EQ(-1, scene_edit_set_size(d.document, 0, 10, &error));
  EXPECT_EQ(-1, scene_edit_set_size(d.document, 10, SCENE_MAX_SIZE + 1, &error));
  ASSERT_EQ(0, scene_edit_set_size(d.document, 64, 48, &error));
  ASSERT_EQ(0, scene_edit_add(d.document, SHAPE_POINT));
  ASSERT_EQ(0, scene_edit_set(d.document, 0, "radius", "10", &error));
  const std::string text = d.text();
  SCENE_ERROR loaded;
  // Loading the text again shows that a scene built from nothing is written as one the loader
  // accepts, with its size and source in it.
  SCENE_DOCUMENT *again = scene_edit_load("again", text.data(), text.size(), &loaded);
  ASSERT_NE(nullptr, again) << loaded.message << "\n" << text;
  int32_t width, height;
  scene_edit_size(again, &width, &height);
  EXPECT_EQ(64, width);
  EXPECT_EQ(48, height);
  EXPECT_EQ(1, scene_edit_count(again));
  scene_edit_destroy(again);
}

/* A value set on a source that moves leaves its animate table, in the
 * text and in the document, as it was. */
TEST(SceneEditApi, AMovingSourceKeepsItsMotion) {
  const std::string scene =
      "duration = 2\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [9, 9, 9]\nradius = 5\n"
      "animate.x = [[0, 1], [2, 300]]   # across\n";
  Document d(scene);
  SCENE_ERROR error;
  ASSERT_EQ(0, scene_edit_set(d.document, 0, "radius", "7", &error)) << error.message;
  // The animate line and the comment after it stay as they were, though the same source was
  // edited.
  EXPECT_EQ(replaced(scene, "radius = 5", "radius = 7"), d.text());
  /* A shape without the moving key is refused, the source as it was. */
  EXPECT_EQ(-1, scene_edit_set(d.document, 0, "shape", "\"hline\"", &error));
  EXPECT_STREQ("lights.toml: source 1: shape: its animate table moves \"x\", which shape \"hline\" does not have",
               error.message);
  EXPECT_EQ(replaced(scene, "radius = 5", "radius = 7"), d.text());
}

TEST(SceneEditApi, AFileThatCannotBeReadOrLoaded) {
  SCENE_ERROR error;
  EXPECT_EQ(nullptr, scene_edit_load_file("/nonexistent/scene.toml", &error));
  // The reason after "cannot read" is the system's own text for a missing file, so this expects
  // English messages.
  EXPECT_STREQ("/nonexistent/scene.toml: cannot read: No such file or directory", error.message);
  EXPECT_EQ(nullptr, scene_edit_load("bad.toml", "x = 1\n", 6, &error));
  EXPECT_EQ(0, strncmp("bad.toml:1:1: ", error.message, 14)) << error.message;
  /* No text but a size is refused as the loaders refuse it; no text and
   * no size is an empty scene. */
  EXPECT_EQ(nullptr, scene_edit_load("none.toml", nullptr, 5, &error));
  EXPECT_STREQ("none.toml: no scene given", error.message);
  SCENE_DOCUMENT *empty = scene_edit_load("empty.toml", nullptr, 0, &error);
  EXPECT_NE(nullptr, empty);
  scene_edit_destroy(empty);
}

}  // namespace
