/*
 * The scene loader: the shipped examples load into the very lists the demo
 * builds, every key reaches the engine as it should, and a scene that
 * cannot be loaded leaves nothing behind. Broken files and their messages
 * are checked through gradient-render (tests/tools/render_test.sh) with the files in broken/.
 */
#include "scene.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

#include "allocations.h"
#include "gradient.h"
#include "headless.h"
#include "scenes.h"

namespace {

// Loads scenes into the engine's list of sources, from a buffer, a path or a descriptor, and
// checks the list, the size and the error that come back. Most tests go through a helper that
// loads when it is built and then offers all the results. The list has the newest source at its
// head, so the helper counts back to find one by its place in the file. Size outputs often start
// at -1, which shows whether a failed load wrote to them. The later tests give the loader input it
// must refuse and make memory allocations fail one after the other.
std::string example_path(int number) {
  return std::string(EXAMPLE_SCENES) + "/example-" + std::to_string(number) + ".toml";
}

// The load runs in the constructor, so a test can look at the members straight away and should
// check result first.
struct Loaded {
  OwnedList list;
  // -1 is no possible size, so a test can tell that a load has written nothing here.
  int32_t width = -1, height = -1;
  SCENE_ERROR error{};
  // Must stay the last member. Members are initialised in the order they are declared, and the
  // load that gives this value fills the others; placed above them, their own initialisers would
  // run afterwards and wipe what was loaded.
  int32_t result;
  explicit Loaded(const std::string &text)
      : result(scene_load_buffer("test.toml", text.data(), text.size(), &list, &width, &height, &error)) {}
  /* The n-th source in file order, counting from 1. */
  const GRADIENT_SOURCE &source(int n) {
    // The head is the last source of the file. With three sources, n = 1 takes two steps and n = 3
    // takes none. n must lie between 1 and the count, as the walk does not check for the end.
    GRADIENT_SOURCE *s = list.list.head;
    for (int i = list.list.count; i > n; i--) s = s->next;
    return *s;
  }
};

class ExampleScene : public ::testing::TestWithParam<int> {};

// The file and the code that builds the same example must give the same pixels, so a change to one
// needs the same change to the other.
TEST_P(ExampleScene, RendersExactlyAsTheBuiltInExample) {
  OwnedList loaded;
  int32_t width = 0, height = 0;
  SCENE_ERROR error;
  ASSERT_EQ(0, scene_load(example_path(GetParam()).c_str(), &loaded, &width, &height, &error)) << error.message;
  EXPECT_EQ(640, width);
  EXPECT_EQ(480, height);
  OwnedList built_in;
  add_example(&built_in, GetParam());
  // Compared before rendering, so that a missing source is reported as such and not as many wrong
  // pixels.
  ASSERT_EQ(built_in.list.count, loaded.list.count);
  BitmapPtr expected = render(&built_in, 640, 480);
  BitmapPtr picture = render(&loaded, width, height);
  // Counts the differences and checks the total once, which gives one message instead of up to
  // 307,200.
  int differing = 0;
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) differing += !(pixel_at(picture.get(), x, y) == pixel_at(expected.get(), x, y));
  EXPECT_EQ(0, differing);
}

// Range leaves out its end, so the + 1 is needed to include the last example.
INSTANTIATE_TEST_SUITE_P(Examples, ExampleScene, ::testing::Range(1, EXAMPLE_COUNT + 1));

TEST(SceneLoad, DefaultsAreAddWithStrengthAndFalloffOneOn640By480) {
  // Also tries the ends of what is allowed: a negative x, the largest 32-bit y and a radius of 0
  // all load unchanged.
  Loaded scene("[[source]]\nshape = \"point\"\nx = -7\ny = 2147483647\ncolor = [1, 2, 3]\nradius = 0\n");
  ASSERT_EQ(0, scene.result) << scene.error.message;
  EXPECT_EQ(640, scene.width);
  EXPECT_EQ(480, scene.height);
  ASSERT_EQ(1, scene.list.list.count);
  const GRADIENT_SOURCE &s = scene.source(1);
  EXPECT_EQ(SHAPE_POINT, s.shape);
  EXPECT_EQ(BLEND_ADD, s.blend);
  EXPECT_EQ(1.0f, s.strength);
  EXPECT_EQ(1.0f, s.falloff);
  EXPECT_EQ(-7, s.x);
  EXPECT_EQ(2147483647, s.y);
  EXPECT_EQ((Rgb{1, 2, 3}), (Rgb{s.r, s.g, s.b}));
  EXPECT_EQ(0, s.radius);
  EXPECT_EQ(nullptr, s.curve);
}

TEST(SceneLoad, SourcesKeepFileOrderWithTheFirstOldest) {
  // The blue channels 1, 2 and 3 number the sources. Each shape gives only the position it uses.
  // The height of 65535 is the largest allowed.
  Loaded scene(
      "width = 3\nheight = 65535\n"
      "[[source]]\nshape = \"hline\"\ny = 5\ncolor = [0, 0, 1]\nradius = 9\n"
      "[[source]]\nshape = \"vline\"\nx = 6\ncolor = [0, 0, 2]\nradius = 9\n"
      "[[source]]\nshape = \"flat\"\nlevel = 40\ncolor = [0, 0, 3]\n");
  ASSERT_EQ(0, scene.result) << scene.error.message;
  EXPECT_EQ(3, scene.width);
  EXPECT_EQ(65535, scene.height);
  ASSERT_EQ(3, scene.list.list.count);
  EXPECT_EQ(3, scene.list.list.head->b) << "the last source in the file is the newest";
  EXPECT_EQ(SHAPE_HLINE, scene.source(1).shape);
  EXPECT_EQ(5, scene.source(1).y);
  EXPECT_EQ(SHAPE_VLINE, scene.source(2).shape);
  EXPECT_EQ(6, scene.source(2).x);
  EXPECT_EQ(SHAPE_FLAT, scene.source(3).shape);
  EXPECT_EQ(60, scene.source(3).x) << "a level of 40 is the distance 60";
  // A flat source gets a radius of 100 and a distance of 100 less its level, here 100 - 40 = 60.
  EXPECT_EQ(100, scene.source(3).radius);
}

struct NumberCase {
  const char *written;
  float strength;
};

class StrengthValue : public ::testing::TestWithParam<NumberCase> {};

// The same text is used for strength and falloff, so both keys must round alike.
TEST_P(StrengthValue, IsTheDoubleRoundedToTheNearestFloat) {
  Loaded scene(std::string("[[source]]\nshape = \"flat\"\nlevel = 1\ncolor = [1, 1, 1]\nstrength = ") +
               GetParam().written + "\nfalloff = " + GetParam().written + "\n");
  ASSERT_EQ(0, scene.result) << scene.error.message;
  EXPECT_EQ(GetParam().strength, scene.source(1).strength);
  EXPECT_EQ(GetParam().strength, scene.source(1).falloff);
}

// 16777217 lies midway between two floats and goes to the even one, 16777216. 1e-50 is far below
// the smallest float and becomes 0, which is accepted.
INSTANTIATE_TEST_SUITE_P(
    Numbers, StrengthValue,
    ::testing::Values(NumberCase{"0.1", 0.1f}, NumberCase{"2", 2.0f}, NumberCase{"-3", -3.0f},
                      NumberCase{"16777217", 16777216.0f}, NumberCase{"1e-50", 0.0f},
                      NumberCase{"3.4028234663852886e38", 3.4028234663852886e38f},
                      /* The largest float as written in the README, and the largest double that still rounds to
                       * it: just below FLT_MAX + half its ulp (2^128 - 2^103), which is a tie and rounds away. */
                      NumberCase{"3.4028235e38", 3.4028234663852886e38f},
                      NumberCase{"3.4028235677973362e38", 3.4028234663852886e38f},
                      NumberCase{"-3.4028235677973362e38", -3.4028234663852886e38f}));

TEST(SceneLoad, ANumberThatRoundsToInfinityIsRefused) {
  // The first value is the next double above the largest one accepted in the table before, so the
  // two together fix the limit exactly. The second is its negative.
  for (const char *written : {"3.4028235677973366e38", "-3.4028235677973366e38", "3.5e38"}) {
    Loaded scene(std::string("[[source]]\nshape = \"flat\"\nlevel = 1\ncolor = [1, 1, 1]\nstrength = ") + written +
                 "\n");
    EXPECT_EQ(-1, scene.result) << written;
    // Column 12 is the start of the number, after the eleven characters of "strength = ". Of the
    // three texts only 3.5e38 has a 5 at index 1 or 2, which picks its wording; a leading minus is
    // put back in front.
    EXPECT_EQ(std::string("test.toml:5:12: source 1: \"strength\" is ") + (written[0] == '-' ? "-" : "") +
                  (written[1] == '5' || written[2] == '5' ? "3.5e+38" : "3.4028235677973366e+38") +
                  "; expected a finite number that rounds to a single-precision float (of magnitude below "
                  "3.4028235677973366e38)",
              scene.error.message)
        << written;
  }
}

struct ColorCase {
  const char *written;
  Rgb color;
};

class ColorValue : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorValue, GivesTheThreeChannels) {
  Loaded scene(std::string("[[source]]\nshape = \"flat\"\nlevel = 1\ncolor = ") + GetParam().written + "\n");
  ASSERT_EQ(0, scene.result) << scene.error.message;
  const GRADIENT_SOURCE &s = scene.source(1);
  EXPECT_EQ(GetParam().color, (Rgb{s.r, s.g, s.b}));
}

// Both forms give the same numbers: c8 is 200 and 7F is 127. Capitals and small letters may be
// mixed within one colour.
INSTANTIATE_TEST_SUITE_P(Colors, ColorValue,
                         ::testing::Values(ColorCase{"[200, 200, 0]", {200, 200, 0}},
                                           ColorCase{"\"#c8c800\"", {200, 200, 0}},
                                           ColorCase{"\"#C8c800\"", {200, 200, 0}},
                                           ColorCase{"\"#00ff7F\"", {0, 255, 127}},
                                           ColorCase{"[0, 0, 255]", {0, 0, 255}}));

TEST(SceneLoad, CurveTakesItsCoefficientsHighestPowerFirst) {
  // The list means -x^2 + 0.25x + 3.5. The engine stores each coefficient under its power, so the
  // first one written ends up at index 2, and three coefficients give degree 2.
  Loaded scene(
      "[[source]]\nshape = \"curve\"\nblend = \"subtract\"\ncolor = [1, 2, 3]\nradius = 4\n"
      "curve = { coefficients = [-1, 0.25, 3.5], scale = -7 }\n");
  ASSERT_EQ(0, scene.result) << scene.error.message;
  const GRADIENT_SOURCE &s = scene.source(1);
  EXPECT_EQ(BLEND_SUBTRACT, s.blend);
  ASSERT_NE(nullptr, s.curve);
  EXPECT_EQ(2, s.curve->degree);
  EXPECT_EQ(-1.0, s.curve->coef[2]);
  EXPECT_EQ(0.25, s.curve->coef[1]);
  EXPECT_EQ(3.5, s.curve->coef[0]);
  EXPECT_EQ(-7, s.curve->scale);
  EXPECT_EQ(0, s.curve->x_offset) << "offsets default to 0";
  EXPECT_EQ(0, s.curve->y_offset);
  EXPECT_NE(0, s.curve->dirty) << "sampled by the renderer, at the picture's width";
}

TEST(SceneLoad, CurveAsItsOwnTableIsTheSame) {
  // The [source.curve] header belongs to the [[source]] before it, so this gives the same
  // structure as the inline table.
  Loaded scene(
      "[[source]]\nshape = \"curve\"\ncolor = [1, 2, 3]\nradius = 4\n"
      "[source.curve]\ncoefficients = [2.0]\nscale = 3\nx_offset = 4\ny_offset = -5\n");
  ASSERT_EQ(0, scene.result) << scene.error.message;
  const GRADIENT_CURVE *curve = scene.source(1).curve;
  ASSERT_NE(nullptr, curve);
  // A single coefficient is a constant, so the degree is 0 and the number sits at index 0.
  EXPECT_EQ(0, curve->degree);
  EXPECT_EQ(2.0, curve->coef[0]);
  EXPECT_EQ(4, curve->x_offset);
  EXPECT_EQ(-5, curve->y_offset);
}

TEST(SceneLoad, NoSourcesIsABlackPicture) {
  // Four ways to have no source, among them an empty text and an empty array. None of them is an
  // error.
  for (const char *text : {"", "# nothing\n", "width = 2\nheight = 2\n", "source = []\n"}) {
    Loaded scene(text);
    ASSERT_EQ(0, scene.result) << text << ": " << scene.error.message;
    EXPECT_EQ(0, scene.list.list.count);
    EXPECT_EQ(nullptr, scene.list.list.head);
  }
}

TEST(SceneLoad, AFailureLeavesTheListEmptyAndTheSizeAlone) {
  /* The error is in the last source: the good ones before it are not kept. */
  Loaded scene(
      "width = 10\n[[source]]\nshape = \"flat\"\nlevel = 1\ncolor = [1, 1, 1]\n"
      "[[source]]\nshape = \"flat\"\nlevel = 1\ncolor = [1, 1, 1]\nradius = 3\n");
  EXPECT_EQ(-1, scene.result);
  EXPECT_EQ(0, scene.list.list.count);
  EXPECT_EQ(nullptr, scene.list.list.head);
  // The text sets width = 10 ahead of the faulty source, yet that value must not reach the caller
  // either.
  EXPECT_EQ(-1, scene.width);
  EXPECT_EQ(-1, scene.height);
  EXPECT_EQ(10, scene.error.line);
  EXPECT_EQ(1, scene.error.column);
  EXPECT_STREQ(
      "test.toml:10:1: source 2: \"radius\" does not apply to shape \"flat\", which reads shape, blend, "
      "strength, falloff, color, level, animate",
      scene.error.message);
}

TEST(SceneLoad, AFileThatCannotBeReadIsNamed) {
  OwnedList list;
  int32_t width = -1, height = -1;
  SCENE_ERROR error;
  EXPECT_EQ(-1, scene_load("/nonexistent/scene.toml", &list, &width, &height, &error));
  EXPECT_EQ(0, error.line);
  EXPECT_STREQ("/nonexistent/scene.toml: cannot read: No such file or directory", error.message);
  EXPECT_EQ(-1, scene_load("/", &list, &width, &height, &error)) << "a folder";
  EXPECT_STREQ("/: cannot read: Is a directory", error.message);
  EXPECT_EQ(0, list.list.count);
}

TEST(SceneLoad, ALongKeyIsShortenedAndTheRestOfTheMessageKept) {
  // Of the 2000 characters 64 are shown, followed by dots, so there is room for the list of
  // accepted keys.
  std::string key(2000, 'k');
  Loaded scene(key + " = 1\n");
  EXPECT_EQ(-1, scene.result);
  EXPECT_EQ("test.toml:1:1: unknown key \"" + std::string(64, 'k') +
                "...\"; expected one of width, height, duration, fps, source",
            std::string(scene.error.message));
}

TEST(SceneLoad, ControlCharactersInAKeyAreEscapedInTheMessage) {
  Loaded scene("\"bad\\nkey\\u001b\" = 1\n");
  EXPECT_EQ(-1, scene.result);
  EXPECT_STREQ("test.toml:1:1: unknown key \"bad\\x0akey\\x1b\"; expected one of width, height, duration, fps, source",
               scene.error.message);
}

/* ---- Hostile input: keys so deep the parser would overflow its stack,
 * files too large, read errors, names that would spoil a message. */

std::string chain(int parts, const std::string &part, const std::string &dot) {
  // For example, chain(3, "a", ".") gives a.a.a. The separator may hold spaces, as TOML allows
  // them around the dot.
  std::string out = part;
  for (int i = 1; i < parts; i++) out += dot + part;
  return out;
}

struct DeepCase {
  const char *what;
  std::string text;
  int line, column; /* of the refused key; 0 when it must not be refused as deep */
};

class DeepKey : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepKey, IsRefusedWhereItStartsBeforeTheParserSeesIt) {
  const DeepCase &c = GetParam();
  Loaded scene(c.text);
  EXPECT_EQ(-1, scene.result) << c.what;
  const std::string message = scene.error.message;
  const bool deep = message.find("a dotted key of more than 64 parts") != std::string::npos;
  // Here it only matters that the dots were not taken for a deep key; which other message appears
  // is left open.
  if (c.line == 0) {
    EXPECT_FALSE(deep) << c.what << ": " << message;
    return;
  }
  EXPECT_EQ("test.toml:" + std::to_string(c.line) + ":" + std::to_string(c.column) +
                ": a dotted key of more than 64 parts; expected a key of at most 3 (as in source.curve.scale)",
            message)
      << c.what;
}

// 65 parts are refused and 64 go on to the parser. A quoted part such as "a.b" counts as one
// despite its dot, and dots in strings or comments do not count. In the multi-line string, the two
// quotes after the line break do not end it. Columns point to the key: in "t = { k" that is 7.
INSTANTIATE_TEST_SUITE_P(
    Keys, DeepKey,
    ::testing::Values(
        /* 200,000 parts overflowed the parser's stack before they were refused. */
        DeepCase{"a long dotted key", chain(200000, "a", ".") + " = 1\n", 1, 1},
        DeepCase{"a table header", "width = 10\n[" + chain(200000, "a", ".") + "]\n", 2, 2},
        DeepCase{"an array of tables", "# note\n [[ " + chain(200000, "a", ".") + "]]\n", 2, 5},
        /* Columns count characters, as the parser's do: "é" is one. */
        DeepCase{"quoted parts, spaced", "x = \"é\"; " + chain(65, "\"a.b\"", " . ") + " = 1\n", 1, 10},
        DeepCase{"in an inline table", "t = { " + chain(65, "k", ".") + " = 1 }\n", 1, 7},
        DeepCase{"64 parts are the parser's to judge", chain(64, "a", ".") + " = 1\n", 0, 0},
        DeepCase{"dots in a string", "s = \"" + chain(1000, "a", ".") + "\"\n", 0, 0},
        DeepCase{"dots in a literal string", "s = '" + chain(1000, "a", ".") + "'\n", 0, 0},
        DeepCase{"dots in a multi-line string", "s = \"\"\"\n\"\"" + chain(1000, "a", ".") + "\"\"\"\"\n", 0, 0},
        DeepCase{"dots in a comment", "# " + chain(1000, "a", ".") + "\nx = \n", 0, 0}));

TEST(SceneLoad, AScenePastTheSizeLimitIsRefusedUnparsed) {
  // Spaces alone are a valid empty scene, so only the size can be the reason for refusing this
  // text, which is one byte over the limit.
  std::string text(SCENE_MAX_BYTES + 1, ' ');
  Loaded scene(text);
  EXPECT_EQ(-1, scene.result);
  EXPECT_STREQ("test.toml: larger than 64 MiB; expected a scene of at most 67108864 bytes", scene.error.message);
  // One byte less is exactly 64 * 1024 * 1024 = 67108864, and that must load: the limit itself is
  // allowed.
  text.pop_back();
  Loaded largest(text);
  EXPECT_EQ(0, largest.result) << largest.error.message;
}

/* A pipe with text in it, its write end closed: what a shell gives a
 * program on standard input. */
int pipe_with(const std::string &text) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  // Nobody reads yet, so the text has to fit in the pipe's own buffer; a longer one would block
  // here.
  EXPECT_EQ(static_cast<ssize_t>(text.size()), write(ends[1], text.data(), text.size()));
  // The reader sees the end of its input only when no write end is open any more.
  close(ends[1]);
  // The read end passes to the caller, who must close it.
  return ends[0];
}

TEST(SceneLoad, FromADescriptorReadsToTheEndAndReportsReadErrors) {
  OwnedList list;
  int32_t width = -1, height = -1;
  SCENE_ERROR error;
  int fd = pipe_with("width = 12\nheight = 34\n");
  EXPECT_EQ(0, scene_load_fd(fd, "<stdin>", &list, &width, &height, &error)) << error.message;
  close(fd);
  EXPECT_EQ(12, width);
  EXPECT_EQ(34, height);

  /* A folder, a descriptor open only for writing, a closed one: each an
   * error, never an empty scene. */
  int folder = open("/", O_RDONLY);
  // Opening works, but reading from a descriptor open only for writing fails.
  int write_only = open("/dev/null", O_WRONLY);
  const std::pair<int, const char *> cases[] = {
      {folder, "Is a directory"}, {write_only, "Bad file descriptor"}, {-1, "Bad file descriptor"}};
  for (const auto &[descriptor, reason] : cases) {
    EXPECT_EQ(-1, scene_load_fd(descriptor, "<stdin>", &list, &width, &height, &error)) << reason;
    EXPECT_EQ(std::string("<stdin>: cannot read: ") + reason, error.message);
    EXPECT_EQ(0, list.list.count);
  }
  close(folder);
  close(write_only);
}

TEST(SceneLoad, AFileNameThatWouldNotFitGivesWayToThePlaceAndTheReason) {
  // The name has 612 characters, too many to fit in the message with the rest.
  const std::string name = "/" + std::string(600, 'd') + "/scene.toml";
  const std::string text = "width = 0\n";
  OwnedList list;
  int32_t width, height;
  SCENE_ERROR error;
  EXPECT_EQ(-1, scene_load_buffer(name.c_str(), text.data(), text.size(), &list, &width, &height, &error));
  const std::string message = error.message;
  const std::string rest = ":1:9: \"width\" is 0; expected an integer from 1 to 65535";
  // The message fills its buffer to the last character before the terminating zero.
  EXPECT_EQ(SCENE_ERROR_SIZE - 1, static_cast<int>(message.size()));
  // The name is cut at its front, as the end of it, the place and the reason say more.
  EXPECT_EQ(0u, message.find("...ddd"));
  // The file's own name, the place and the reason must come whole at the very end of the message.
  EXPECT_EQ(message.size() - rest.size() - strlen("/scene.toml"), message.find("/scene.toml" + rest));
}

TEST(SceneLoad, ControlCharactersInAFileNameAreEscaped) {
  const std::string text = "width = 0\n";
  OwnedList list;
  int32_t width, height;
  SCENE_ERROR error;
  // The line break in the name is shown as \x0a, so the message stays on one line.
  EXPECT_EQ(-1, scene_load_buffer("two\nlines.toml", text.data(), text.size(), &list, &width, &height, &error));
  EXPECT_STREQ("two\\x0alines.toml:1:9: \"width\" is 0; expected an integer from 1 to 65535", error.message);
}

TEST(OutOfMemory, SceneLoadFailsWholeAndLeaksNothing) {
  // Each round lets one more allocation succeed before one fails, so each point where memory can
  // run out is tried in turn. It ends with the first round that needs no more than it was allowed.
  for (int successes = 0;; successes++) {
    AllocationWatch watch;
    watch.fail_after(successes);
    OwnedList list;
    int32_t width = -1, height = -1;
    SCENE_ERROR error;
    int32_t result = scene_load(example_path(1).c_str(), &list, &width, &height, &error);
    if (!watch.failure_happened()) {
      ASSERT_EQ(0, result) << error.message;
      EXPECT_EQ(6, list.list.count);
      // Four plain sources take one allocation each; the two curves take three each, for source,
      // curve and coefficients: 4 + 2 * 3 = 10.
      EXPECT_EQ(10, successes) << "four sources, two curves with their coefficients";
      break;
    }
    EXPECT_EQ(-1, result) << successes;
    EXPECT_EQ(0, list.list.count) << successes;
    EXPECT_EQ(-1, width) << successes;
    EXPECT_STREQ((example_path(1) + ": out of memory").c_str(), error.message) << successes;
    // Checked while the list still exists, so a block left in it would count as well as one that
    // was lost.
    EXPECT_EQ(0u, watch.live_blocks()) << successes;
  }
}

}  // namespace
