/*
 * Scene documents: edits over a table of awkward files, each giving exactly
 * the expected text (every byte not asked for unchanged), which loads back
 * to the edited sources.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "number_text.h"
#include "scene_document.h"
#include "scene_motion_edit.h"

namespace {

// Runs edits over small TOML scenes and compares the rewritten text with the expected one byte for
// byte. The parameterised test loads a case's text into a document, lets the case change the
// values in memory, asks for the new text, then loads that text again and compares the size and
// the sources. The order matters: an edit acts on a loaded document, and the text is worked out
// from the changes it made. Further tests cover texts and edits that must be refused, the number
// writer and reader, the keys of each shape, and copies of moving sources.
struct EditCase {
  const char *what;
  // Loaded by pointer and size just as it stands, so a case may be empty, lack a final newline,
  // use CRLF or begin with a byte order mark.
  std::string before;
  // Changes values of the loaded document and does not touch its text. Finding which bytes those
  // changes call for is left to scene_document_text.
  std::function<void(SCENE_DOCUMENT *)> edit;
  // The whole file, not only the changed lines: a lost space, comment or line ending elsewhere
  // fails the case too.
  std::string after;
};

/* The n-th source in file order, counting from 1. */
SCENE_SOURCE &source(SCENE_DOCUMENT *document, size_t n) { return document->sources[n - 1]; }

/* Source n as shown at time t of the document's loop, edited there. */
void edit_at(SCENE_DOCUMENT *document, size_t n, double t, const std::function<void(SCENE_SOURCE *)> &edit) {
  // A reference, so that the assignment at the end replaces the source held by the document.
  SCENE_SOURCE &s = source(document, n);
  // A copy with its moving values fixed at time t. The edit changes what is seen at that moment,
  // not the stored keyframes or waves.
  SCENE_SOURCE shown = scene_source_at(s, t, document->duration);
  edit(&shown);
  // Turns the difference between the edited and the shown values back into a stored source. The
  // last argument is half the time between two frames, in seconds: at 12 fps, 0.5 / 12 is about
  // 0.042.
  s = scene_source_set_at(s, shown, t, document->duration, 0.5 / document->fps);
}

// Sets only what a new point needs and leaves the rest at the defaults of SCENE_SOURCE. The white
// comes from there: the expected texts hold color = [255, 255, 255] although no channel is set
// here, and they have no blend, strength or falloff line.
SCENE_SOURCE white_point(int32_t x, int32_t y) {
  SCENE_SOURCE s;
  s.shape = SHAPE_POINT;
  s.x = x;
  s.y = y;
  s.radius = 100;
  return s;
}

// Many cases start from this text, so a change to it means changing their expected texts too. The
// two colours are written in different forms, one as an array and one as hex in capitals. A
// comment stands after the keys of the first source, and there is no newline at the end.
const std::string kTwoPoints =
    "# two lights\n"
    "width = 64  # narrow\n"
    "\n"
    "[[source]]\n"
    "shape = \"point\"\n"
    "x = 1\n"
    "y = 2\n"
    "color = [10, 20, 30]\n"
    "radius = 40\n"
    "# the second one\n"
    "\n"
    "[[source]]\n"
    "shape = \"point\"\n"
    "x = 5\n"
    "y = 6\n"
    "color = \"#A0B0C0\"\n"
    "radius = 7";

// Adds no set-up of its own; each case gets a fresh document inside the test body.
class Edit : public ::testing::TestWithParam<EditCase> {};

// The second load compares width, height and sources only. Duration and fps are checked through
// the expected text alone, so a case that changes them must spell them out there.
TEST_P(Edit, ChangesOnlyWhatWasAskedAndLoadsBackAsEdited) {
  const EditCase &c = GetParam();
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  // A case whose own text does not load stops here, since an edit on an empty document could index
  // a source that is not there.
  ASSERT_EQ(0, scene_document_load(&document, "edit.toml", c.before.data(), c.before.size(), &error))
      << c.what << ": " << error.message;
  c.edit(&document);
  std::string text;
  // An empty string means the text was written; anything else is the reason why not, and the
  // assertion prints it.
  ASSERT_EQ("", scene_document_text(&document, &text)) << c.what;
  EXPECT_EQ(c.after, text) << c.what;

  // A second document, so that no value can carry over from the edited one and hide a key missing
  // from the text.
  SCENE_DOCUMENT again;
  ASSERT_EQ(0, scene_document_load(&again, "edit.toml", text.data(), text.size(), &error))
      << c.what << ": " << error.message;
  EXPECT_EQ(document.width, again.width) << c.what;
  EXPECT_EQ(document.height, again.height) << c.what;
  // Must stop the test on a difference: the loop below uses the new count to index the old sources
  // and would run past their end.
  ASSERT_EQ(document.sources.size(), again.sources.size()) << c.what;
  for (size_t i = 0; i < again.sources.size(); i++)
    EXPECT_TRUE(scene_source_equal(document.sources[i], again.sources[i])) << c.what << ": source " << i + 1;
}

// Each case names its point in its first string, which is printed when it fails. Cases that use
// edit_at need a scene with a duration, as motion is looked up within the loop.
INSTANTIATE_TEST_SUITE_P(
    Files, Edit,
    ::testing::Values(
        EditCase{"nothing changed: the same bytes", kTwoPoints, [](SCENE_DOCUMENT *) {}, kTwoPoints},
        EditCase{"a moved point, one array channel and a hex colour in capitals", kTwoPoints,
                 [](SCENE_DOCUMENT *d) {
                   // Four values in two sources, two of them only part of a colour. The other
                   // channels must keep their digits, as in [10, 21, 30].
                   source(d, 1).x = 11;
                   source(d, 1).g = 21;
                   source(d, 2).y = -6;
                   // The file has "#A0B0C0", so 255 replaces the last two digits as FF. Written as
                   // ff it would mix cases within one colour.
                   source(d, 2).b = 255;
                 },
                 "# two lights\nwidth = 64  # narrow\n\n[[source]]\nshape = \"point\"\nx = 11\ny = 2\n"
                 "color = [10, 21, 30]\nradius = 40\n# the second one\n\n[[source]]\nshape = \"point\"\nx = 5\n"
                 "y = -6\ncolor = \"#A0B0FF\"\nradius = 7"},
        EditCase{"CRLF, tabs, comments and number forms",
                 "[[source]] # é\r\n\tshape = 'hline'\r\n\ty = 3_20   # ü\r\n\tradius = 0x1F\r\n"
                 "\tstrength = 2\r\n\tfalloff = 8e0\r\n\tcolor = '#abcdef'\r\n",
                 [](SCENE_DOCUMENT *d) {
                   // 3_20 is TOML for 320. The new number is written plain, as 330, without the
                   // digit separator, and the spaces and the comment after it stay.
                   source(d, 1).y = 330;
                   // 0x1F is 31, so one more is 0x20: the hex form of the old value is kept.
                   source(d, 1).radius = 32;
                   // The file has the integer 2, which cannot hold a half, so the number takes a
                   // decimal point.
                   source(d, 1).strength = 2.5f;
                   // 8e0 is a float without a point. Its replacement is 9.0, a float still, though
                   // not in exponent form.
                   source(d, 1).falloff = 9.0f;
                   // The file has no blend key, so a line is added after the last key of the
                   // source. It takes the tab and the CRLF of its neighbours.
                   source(d, 1).blend = BLEND_SUBTRACT;
                 },
                 "[[source]] # é\r\n\tshape = 'hline'\r\n\ty = 330   # ü\r\n\tradius = 0x20\r\n"
                 "\tstrength = 2.5\r\n\tfalloff = 9.0\r\n\tcolor = '#abcdef'\r\n\tblend = \"subtract\"\r\n"},
        EditCase{"a hex integer made negative, a whole float, the shortest float",
                 "[[source]]\nshape = \"vline\"\nx = 0x10\nstrength = 3\nfalloff = 0.5\ncolor = [1, 2, 3]\n"
                 "radius = 9\n",
                 [](SCENE_DOCUMENT *d) {
                   // TOML allows no sign on a hex integer, so 0x10 cannot become a negative hex
                   // number and -5 is written in decimal.
                   source(d, 1).x = -5;
                   // A whole value over the integer 3 stays an integer, 4 and not 4.0. The form
                   // follows what was there, not the type of the field.
                   source(d, 1).strength = 4.0f;
                   // As a double, 0.1f is about 0.100000001. The text must be the shortest that
                   // gives the same float back, which is 0.1.
                   source(d, 1).falloff = 0.1f;
                 },
                 "[[source]]\nshape = \"vline\"\nx = -5\nstrength = 4\nfalloff = 0.1\ncolor = [1, 2, 3]\n"
                 "radius = 9\n"},
        EditCase{"an inline curve table: one value changed, one added",
                 "[[source]]\nshape = \"curve\"\ncolor = [1, 2, 3]\nradius = 9\n"
                 "curve = { coefficients = [1.0, 0.0], scale = 10, x_offset = 4 }\n",
                 [](SCENE_DOCUMENT *d) {
                   // This key is in the table already, so only its digits change.
                   source(d, 1).x_offset = 5;
                   // This key is not there yet, so it goes in before the closing brace, with a
                   // comma after the last entry.
                   source(d, 1).y_offset = 7;
                 },
                 "[[source]]\nshape = \"curve\"\ncolor = [1, 2, 3]\nradius = 9\n"
                 "curve = { coefficients = [1.0, 0.0], scale = 10, x_offset = 5, y_offset = 7 }\n"},
        EditCase{"a curve table of its own, indented",
                 "[[source]]\nshape = \"curve\"\ncolor = [1, 2, 3]\nradius = 9\n[source.curve]\n"
                 "  coefficients = [2.0]\n  scale = -3\n\n# after\n",
                 [](SCENE_DOCUMENT *d) { source(d, 1).y_offset = 240; },
                 "[[source]]\nshape = \"curve\"\ncolor = [1, 2, 3]\nradius = 9\n[source.curve]\n"
                 "  coefficients = [2.0]\n  scale = -3\n  y_offset = 240\n\n# after\n"},
        EditCase{"dotted curve keys: a new one after the last of them",
                 "[[source]]\nshape = \"curve\"\ncurve.coefficients = [2.0]\ncurve.scale = 3\ncolor = [1, 2, 3]\n"
                 "radius = 9\n",
                 [](SCENE_DOCUMENT *d) { source(d, 1).x_offset = 12; },
                 "[[source]]\nshape = \"curve\"\ncurve.coefficients = [2.0]\ncurve.scale = 3\ncurve.x_offset = 12\n"
                 "color = [1, 2, 3]\nradius = 9\n"},
        EditCase{"a key added to a file without a final newline", kTwoPoints,
                 [](SCENE_DOCUMENT *d) { source(d, 2).falloff = 2.0f; }, kTwoPoints + "\nfalloff = 2.0"},
        EditCase{"a source removed, with the comments below its keys", kTwoPoints,
                 [](SCENE_DOCUMENT *d) { d->sources.erase(d->sources.begin()); },
                 "# two lights\nwidth = 64  # narrow\n\n[[source]]\nshape = \"point\"\nx = 5\ny = 6\n"
                 "color = \"#A0B0C0\"\nradius = 7"},
        EditCase{"two sources swapped", kTwoPoints, [](SCENE_DOCUMENT *d) { std::swap(d->sources[0], d->sources[1]); },
                 "# two lights\nwidth = 64  # narrow\n\n[[source]]\nshape = \"point\"\nx = 5\ny = 6\n"
                 "color = \"#A0B0C0\"\nradius = 7\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\n"
                 "color = [10, 20, 30]\nradius = 40\n# the second one\n\n"},
        EditCase{"a point added after the last source", kTwoPoints,
                 [](SCENE_DOCUMENT *d) { d->sources.push_back(white_point(320, 240)); },
                 kTwoPoints +
                     "\n\n[[source]]\nshape = \"point\"\nx = 320\ny = 240\ncolor = [255, 255, 255]\nradius = 100\n"},
        EditCase{"a point added to an empty file", "",
                 [](SCENE_DOCUMENT *d) { d->sources.push_back(white_point(1, 2)); },
                 "[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [255, 255, 255]\nradius = 100\n"},
        EditCase{"an inline array of sources takes value changes",
                 "source = [ { shape = \"point\", x = 1, y = 2, color = [3, 4, 5], radius = 6 } ]\n",
                 [](SCENE_DOCUMENT *d) {
                   // An inline array takes new values in place, even longer ones: 1 becomes 100
                   // and everything after it moves by two bytes.
                   source(d, 1).x = 100;
                   // A key the source lacks is added within its own braces. A line of its own
                   // after the array would belong to the top level of the file.
                   source(d, 1).falloff = 0.25f;
                 },
                 "source = [ { shape = \"point\", x = 100, y = 2, color = [3, 4, 5], radius = 6, falloff = 0.25 } ]\n"},
        EditCase{"a byte order mark before an inline array on line 1: every value in its place",
                 "\xEF\xBB\xBFsource = [{shape = \"point\", x = 320, y = 240, color = [255, 200, 0], radius = 100}]",
                 [](SCENE_DOCUMENT *d) {
                   // The edits are made in another order than the values have in the file, where x
                   // comes first and radius last. All three are on one line, and x shrinks from
                   // 320 to 7, so the later values end up two bytes further left.
                   source(d, 1).radius = 101;
                   source(d, 1).x = 7;
                   // Only the third channel of the array changes, from 0 to 9. The mark in front
                   // takes three bytes of this same line, and a place that left them out would
                   // fall inside other text.
                   source(d, 1).b = 9;
                 },
                 "\xEF\xBB\xBFsource = [{shape = \"point\", x = 7, y = 240, color = [255, 200, 9], radius = 101}]"},
        EditCase{"dotted curve keys inside an inline source: a new one inside it",
                 "source = [{shape = \"curve\", curve.scale = 100, curve.coefficients = [1.0], color = [1, 2, 3], "
                 "radius = 9}]\n",
                 [](SCENE_DOCUMENT *d) { source(d, 1).x_offset = 1; },
                 "source = [{shape = \"curve\", curve.scale = 100, curve.coefficients = [1.0], color = [1, 2, 3], "
                 "radius = 9, curve.x_offset = 1}]\n"},
        EditCase{"an empty array of sources gives way to the first added",
                 "width = 8 # narrow\nsource = []\nheight = 9\n",
                 [](SCENE_DOCUMENT *d) { d->sources.push_back(white_point(1, 2)); },
                 "width = 8 # narrow\nheight = 9\n\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\n"
                 "color = [255, 255, 255]\nradius = 100\n"},
        EditCase{"an empty array with a comment on its line", "source = [ ] # none yet\n",
                 [](SCENE_DOCUMENT *d) { d->sources.push_back(white_point(1, 2)); },
                 " # none yet\n\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\n"
                 "color = [255, 255, 255]\nradius = 100\n"},
        EditCase{"a new file: the picture's size at its top, then the first source", "",
                 [](SCENE_DOCUMENT *d) {
                   // Asks for both size keys even where a value is no change. The expected text
                   // has height = 480 although that is the height of a scene that names none;
                   // without the flag, the empty-file case above writes no size at all.
                   d->write_size = true;
                   d->width = 1920;
                   d->height = 480;
                   d->sources.push_back(white_point(1, 2));
                 },
                 "width = 1920\nheight = 480\n\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\n"
                 "color = [255, 255, 255]\nradius = 100\n"},
        EditCase{"a size changed in its own form, one left out added after a byte order mark",
                 "\xEF\xBB\xBF# sizes\r\nwidth = 0x40 # hex\r\n",
                 [](SCENE_DOCUMENT *d) {
                   // 0x40 is 64 and 80 is 0x50, so the number stays in hex and keeps its comment.
                   d->width = 80;
                   // The file has no height, so a line is added at the top, ended by CRLF like the
                   // others. It must go after the byte order mark, which counts as one only at the
                   // very start of a file.
                   d->height = 100;
                 },
                 "\xEF\xBB\xBFheight = 100\r\n# sizes\r\nwidth = 0x50 # hex\r\n"},
        EditCase{"a still scene made to move: duration and fps at its top", "# calm\nwidth = 64\n",
                 [](SCENE_DOCUMENT *d) {
                   // Neither key is in the file, so both lines go above the first comment,
                   // duration before fps.
                   d->duration = 2.5;
                   d->fps = 12;
                 },
                 "duration = 2.5\nfps = 12\n# calm\nwidth = 64\n"},
        EditCase{"a loop's duration and fps changed in their forms", "duration = 4 # seconds\nfps = 0x18\n",
                 [](SCENE_DOCUMENT *d) {
                   // The old value is the integer 4; 1.25 takes its place and the comment after it
                   // stays.
                   d->duration = 1.25;
                   // 0x18 is 24 and 30 is 0x1e. The old digits hold no letter whose case could be
                   // followed, and the new one is in lower case.
                   d->fps = 30;
                 },
                 "duration = 1.25 # seconds\nfps = 0x1e\n"},
        EditCase{"a scene made still: its duration's key and value go, the comment and fps stay",
                 "width = 8\nduration = 3 # loop\nfps = 5\n", [](SCENE_DOCUMENT *d) { d->duration = 0.0; },
                 "width = 8\n # loop\nfps = 5\n"},
        EditCase{"fps added to a moving scene whose motions are waves and flickers",
                 "duration  =385\n[[source]]\nshape = \"curve\"\ncolor = [200, 100, 50]\nradius = 30\n"
                 "curve = { coefficients = [1.0, 0.0, -2.0], scale = 100 }\n"
                 "animate.x_offset = { wave = \"triangle\", period = 1, min = -51, max = 50, phase = 0.25 }\n"
                 "animate.y_offset = {  flicker = 20, rate = 7, seed = -3 }\n",
                 [](SCENE_DOCUMENT *d) {
                   // The new fps line goes to the top of the file, above the duration, whatever
                   // the order of the edits.
                   d->fps = 12;
                   // Only the value is replaced. The two spaces before the equals sign, and the
                   // absence of one after it, are kept.
                   d->duration = 2.5;
                 },
                 "fps = 12\nduration  =2.5\n[[source]]\nshape = \"curve\"\ncolor = [200, 100, 50]\nradius = 30\n"
                 "curve = { coefficients = [1.0, 0.0, -2.0], scale = 100 }\n"
                 "animate.x_offset = { wave = \"triangle\", period = 1, min = -51, max = 50, phase = 0.25 }\n"
                 "animate.y_offset = {  flicker = 20, rate = 7, seed = -3 }\n"},
        EditCase{"a scene made still at another fps: the fps written where the duration was taken out",
                 "duration  =385\nwidth = 8\n",
                 [](SCENE_DOCUMENT *d) {
                   // A duration of 0 means a still scene and is shown by having no key, so the
                   // line is taken out rather than set to 0.
                   d->duration = 0.0;
                   // The changed fps is written although nothing moves any more, and its line
                   // stands where the duration was. Removing one line and adding another at the
                   // same place must not disturb each other.
                   d->fps = 12;
                 },
                 "fps = 12\nwidth = 8\n"},
        EditCase{"a duration alone on its line goes with its line", "duration = 3\r\nwidth = 8\r\n",
                 [](SCENE_DOCUMENT *d) { d->duration = 0.0; }, "width = 8\r\n"},
        EditCase{"keyframes of an inline animate table: one added, one set in its hex form",
                 "duration = 4\n[[source]]\nshape = \"point\"\nx = 100 # start\ny = 50\ncolor = [255, 255, 255]\n"
                 "radius = 40\nanimate = { x = [[0, 100], [2, 540]], radius = [ [0,40] , [3, 0x20] ] }\n",
                 [](SCENE_DOCUMENT *d) {
                   // x has keyframes at 0 and 2 but none at 1, so [1, 300] is put between them in
                   // order of time. The plain x = 100 above is not what is shown here and stays.
                   edit_at(d, 1, 1.0, [](SCENE_SOURCE *s) { s->x = 300; });
                   // There is a keyframe at 3 already, so its value is replaced and no second one
                   // is added: 0x20 is 32, and 33 is 0x21. The uneven spaces in this list stay.
                   edit_at(d, 1, 3.0, [](SCENE_SOURCE *s) { s->radius = 33; });
                 },
                 "duration = 4\n[[source]]\nshape = \"point\"\nx = 100 # start\ny = 50\ncolor = [255, 255, 255]\n"
                 "radius = 40\nanimate = { x = [[0, 100], [1, 300], [2, 540]], radius = [ [0,40] , [3, 0x21] ] }\n"},
        EditCase{"dotted keyframes over lines with a comment: one added after the last, parted as they are; a hex "
                 "colour keyframe set in its case; a key added after the source's last",
                 "duration = 4\n[[source]]\nshape = \"hline\"\ny = 10\ncolor = \"#FFaa00\"\nradius = 5\n"
                 "animate.y = [\n  [0, 10], # top\n  [1.5, 200],\n]\n"
                 "animate.color = [[0, \"#FFAA00\"], [2, \"#0000ff\"]]\nstrength = 2\n",
                 [](SCENE_DOCUMENT *d) {
                   // Time 3 is past the last keyframe, at 1.5, so the new one goes to the end. It
                   // gets its own line, the same indent and a trailing comma, like those before
                   // it.
                   edit_at(d, 1, 3.0, [](SCENE_SOURCE *s) { s->y = 50; });
                   edit_at(d, 1, 2.0, [](SCENE_SOURCE *s) {
                     // Only the keyframe at 2 changes, from ff to fe in lower case, as that one is
                     // written. The first keyframe keeps its capitals.
                     s->b = 0xfe;
                     // Strength has no motion, so the edit changes its plain key for the whole
                     // loop, not a keyframe at time 2.
                     s->strength = 3.0f;
                     // Falloff has neither a motion nor a key, so a line is added after strength,
                     // the last key of the source. With no old form to follow it is written as
                     // 2.0.
                     s->falloff = 2.0f;
                   });
                 },
                 "duration = 4\n[[source]]\nshape = \"hline\"\ny = 10\ncolor = \"#FFaa00\"\nradius = 5\n"
                 "animate.y = [\n  [0, 10], # top\n  [1.5, 200],\n  [3, 50],\n]\n"
                 "animate.color = [[0, \"#FFAA00\"], [2, \"#0000fe\"]]\nstrength = 3\nfalloff = 2.0\n"},
        EditCase{"an animate table of its own: a wave's bounds in their forms; a new key among the source's own",
                 "duration = 2\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [1, 2, 3]\nradius = 9\n"
                 "[source.animate]\nradius = { wave = \"sine\", period = 2, min = 10.0, max = 50 }\n",
                 [](SCENE_DOCUMENT *d) {
                   // The time is 0, but a wave has no keyframe to set there, so the edit has to
                   // act on its bounds.
                   edit_at(d, 1, 0.0, [](SCENE_SOURCE *s) {
                     // Five more at one moment raises the whole wave by five: min goes from 10.0
                     // to 15.0 and max from 50 to 55. Each bound keeps its own form, with or
                     // without the decimal point.
                     s->radius += 5;
                     // Must be written above the [source.animate] header. In TOML a key below that
                     // header would belong to the animate table, not to the source.
                     s->falloff = 0.5f;
                   });
                 },
                 "duration = 2\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [1, 2, 3]\nradius = 9\n"
                 "falloff = 0.5\n[source.animate]\nradius = { wave = \"sine\", period = 2, min = 15.0, max = 55 }\n"},
        EditCase{"colour keyframes as arrays: one added with the channels shown there, a channel set",
                 "duration = 4\n[[source]]\nshape = \"flat\"\nlevel = 5\ncolor = [255, 0, 0]\n"
                 "animate.color = [[0, [255, 0, 0]], [2, [0, 0, 0xff]]]\n",
                 [](SCENE_DOCUMENT *d) {
                   // Time 1 is halfway from [255, 0, 0] to [0, 0, 255]. A colour keyframe holds
                   // all three channels, so the two that were not edited are written as shown
                   // there: green 0, and blue 127.5 rounded to 128.
                   edit_at(d, 1, 1.0, [](SCENE_SOURCE *s) { s->r = 10; });
                   // This edit starts from the source the first one stored, which now has three
                   // keyframes. The one at time 2 exists, so 0xff becomes 0xfe and no other
                   // channel changes.
                   edit_at(d, 1, 2.0, [](SCENE_SOURCE *s) { s->b = 254; });
                 },
                 "duration = 4\n[[source]]\nshape = \"flat\"\nlevel = 5\ncolor = [255, 0, 0]\n"
                 "animate.color = [[0, [255, 0, 0]], [1, [10, 0, 128]], [2, [0, 0, 0xfe]]]\n"},
        EditCase{"a strength of -0 stays -0",
                 "[[source]]\nshape = \"flat\"\nlevel = 1\nstrength = 2\ncolor = [1, 2, 3]\n",
                 [](SCENE_DOCUMENT *d) { source(d, 1).strength = -0.0f; },
                 "[[source]]\nshape = \"flat\"\nlevel = 1\nstrength = -0.0\ncolor = [1, 2, 3]\n"}));

// The document holds the values that are wanted and the check loads the proposed text to compare
// with them, so it can find a misplaced edit without knowing how the edit was made.
TEST(EditCheck, RefusesATextThatLoadsToOtherValues) {
  /* As a fault in placing an edit would give: the radius written two
   * bytes early, over the space before it. */
  const std::string text = "source = [{shape = \"point\", x = 1, y = 2, color = [3, 4, 5], radius = 100}]\n";
  SCENE_DOCUMENT document;
  ASSERT_EQ(0, scene_document_load(&document, "edit.toml", text.data(), text.size(), nullptr));
  // Changed in memory only, as an edit would do. From here on a text passes only if its radius
  // loads as 101.
  document.sources[0].radius = 101;
  std::string misplaced = text;
  // Turns "radius = 100" into "radius =1010". Four bytes replace four, and the result is still
  // good TOML with a radius that is allowed, so only the comparison of values can refuse it.
  misplaced.replace(misplaced.find(" 100"), 4, "1010");
  EXPECT_EQ(
      "the edited text would load with other values than the edits (source 1), so it was not written; this is a "
      "fault of gradient's, please report it with the file",
      scene_document_check(&document, misplaced));
  std::string right = text;
  // The first 100 in the text is the radius, as the other numbers have one digit each.
  right.replace(right.find("100"), 3, "101");
  EXPECT_EQ("", scene_document_check(&document, right));
  // A text that does not parse gives a reason too, instead of passing for want of anything to
  // compare.
  EXPECT_NE("", scene_document_check(&document, "source = ["));
}

// Differences outside the sources must be found as well, and so must a missing source, which a
// loop over the loaded ones alone would not notice.
TEST(EditCheck, RefusesATextOfAnotherSizeOrCount) {
  const std::string text = "width = 10\n[[source]]\nshape = \"flat\"\nlevel = 1\ncolor = [1, 2, 3]\n";
  SCENE_DOCUMENT document;
  ASSERT_EQ(0, scene_document_load(&document, "edit.toml", text.data(), text.size(), nullptr));
  // The source is the same here and only the width differs, 11 against 10.
  EXPECT_NE(
      "", scene_document_check(&document, "width = 11\n[[source]]\nshape = \"flat\"\nlevel = 1\ncolor = [1, 2, 3]\n"));
  // The size is the same here, but the text has no source while the document has one.
  EXPECT_NE("", scene_document_check(&document, "width = 10\n"));
  // The document's own text passes, which shows that the refusals above come from the differences.
  EXPECT_EQ("", scene_document_check(&document, text));
}

TEST(EditRefused, AnInlineArrayOfSourcesCannotGrow) {
  const std::string text = "source = [ { shape = \"flat\", level = 1, color = [3, 4, 5] } ]\n";
  SCENE_DOCUMENT document;
  ASSERT_EQ(0, scene_document_load(&document, "edit.toml", text.data(), text.size(), nullptr));
  // Lets a caller ask before it adds or removes a source. Changing values within such an array is
  // still possible, as the cases above do.
  EXPECT_FALSE(scene_document_can_restructure(&document));
  document.sources.push_back(white_point(1, 2));
  // A marker: if the edit is refused, the caller's string must be left exactly as it was, neither
  // cleared nor half written.
  std::string out = "untouched";
  EXPECT_NE("", scene_document_text(&document, &out));
  EXPECT_EQ("untouched", out);
}

TEST(EditRefused, ABrokenFileIsNotLoadedAndTheDocumentStays) {
  SCENE_DOCUMENT document;
  const std::string good = "width = 10\n";
  // Loads a good file first, so that there is something the failed load could destroy.
  ASSERT_EQ(0, scene_document_load(&document, "edit.toml", good.data(), good.size(), nullptr));
  const std::string bad = "width = 0\n";
  SCENE_ERROR error;
  // Loads into the same document on purpose: a failure must not replace what it holds.
  EXPECT_EQ(-1, scene_document_load(&document, "edit.toml", bad.data(), bad.size(), &error));
  // Column 9 is where the value starts, after the eight characters of "width = ".
  EXPECT_STREQ("edit.toml:1:9: \"width\" is 0; expected an integer from 1 to 65535", error.message);
  // Text and values are both checked, because a document with the new text and the old values
  // would place later edits wrongly.
  EXPECT_EQ(good, document.text);
  EXPECT_EQ(10, document.width);
}

TEST(FloatText, IsTheShortestThatReadsBackTheSameFloat) {
  // Includes the ends of the range: 1e-45f is the smallest float above zero, 1.17549435e-38f the
  // smallest normal one, and 3.4028234663852886e38f the largest. Each text is read as a double and
  // then rounded to a float.
  for (float value : {0.1f, 1.0f, 2.5f, 1e-45f, 3.4028234663852886e38f, -7.25f, 0.3f, 1.17549435e-38f})
    EXPECT_EQ(value, static_cast<float>(std::strtod(scene_float_text(value).c_str(), nullptr)));
  EXPECT_EQ("0.1", scene_float_text(0.1f)) << "not 0.100000001";
  // 16777217 is 2^24 + 1, which a float cannot hold. The literal is already 16777216 before the
  // call.
  EXPECT_EQ("16777216", scene_float_text(16777217.0f));
  // Eight digits are enough for the largest float; the seventeen of the literal are not needed to
  // get the same one back.
  EXPECT_EQ("3.4028235e+38", scene_float_text(3.4028234663852886e38f));
  // The smallest float is about 1.4e-45. One digit will do, since 1e-45 is nearer to it than to 0
  // or to the next float, about 2.8e-45.
  EXPECT_EQ("1e-45", scene_float_text(1e-45f));
}

/* The numbers' writer and reader (fmt, fast_float), which the WebAssembly
 * build shares, give exactly what the standard library's <charconv> does
 * where it has floating point: every file is written as before, to the
 * byte. Random bit patterns cover the whole range, subnormals included. */
TEST(FloatText, WritesAndReadsAsTheStandardLibrary) {
  // The fixed seed gives the same numbers on every run, so a failure can be repeated.
  std::mt19937_64 random(20261218);
  // Values that random bits would hardly hit: both zeros, the smallest double above zero, the
  // smallest normal one, the largest, and the double that 0.1 + 0.2 gives.
  const double chosen[] = {0.0,
                           -0.0,
                           0.1,
                           1.5,
                           100.0,
                           1e15,
                           1e16,
                           1e-5,
                           5e-324,
                           2.2250738585072014e-308,
                           1.7976931348623157e308,
                           0.30000000000000004};
  for (int i = 0; i < 300000; i++) {
    double value;
    // The first twelve rounds use the chosen values, each with a single count of digits; the rest
    // draw random bits.
    if (i < static_cast<int>(sizeof chosen / sizeof chosen[0])) {
      value = chosen[i];
    } else {
      const uint64_t bits = random();
      // Copies the bits instead of converting the number, so that small and large exponents come
      // up equally often.
      std::memcpy(&value, &bits, sizeof value);
      if (i % 2) value = static_cast<double>(static_cast<float>(value)); /* a float's, as the keys hold */
    }
    // Random bits can also form an infinity or a NaN, which is not a number to write in a scene.
    if (!std::isfinite(value)) continue;
    // Goes from 1 to 17 significant digits in turn; 17 are enough to tell every double apart. As
    // 17 is odd, each count meets both full doubles and those narrowed to a float. The largest
    // double comes at i = 10 and gets 11 digits, 1.7976931349e+308, which is beyond the range.
    const int digits = 1 + i % 17;
    char text[64];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    // to_chars writes no terminating zero, so the end it returns is needed to know the length.
    const std::string expected(text, end.ptr);
    ASSERT_EQ(expected, scene_general_text(value, digits)) << "digits " << digits;
    double read = -1;
    /* A text past the largest double (rounded up to fewer digits) reads
     * as no double at all there: never one a file is written with. */
    if (std::from_chars(text, end.ptr, read).ec != std::errc()) continue;
    const double ours = scene_read_double(expected);
    // Compares the bits, because == takes 0.0 and -0.0 for equal and would let a lost sign
    // through.
    ASSERT_EQ(0, std::memcmp(&read, &ours, sizeof read)) << expected;
  }
}

/* A program in a comma-decimal locale (the X driver sets the user's)
 * writes and reads numbers as the file format has them. */
TEST(FloatText, IsTheSameInACommaDecimalLocale) {
  // The locale is built in the test's own temporary folder, so the system need not have de_DE
  // installed. The localedef program and the sources of the locale must be there.
  const std::string folder = ::testing::TempDir() + "locales";
  const std::string command = "mkdir -p " + folder + " && localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8";
  ASSERT_EQ(0, std::system(command.c_str())) << "cannot build the de_DE locale";
  // The C library looks for locales in this folder, so it has to be set before the call to
  // setlocale.
  setenv("LOCPATH", folder.c_str(), 1);
  ASSERT_NE(nullptr, std::setlocale(LC_ALL, "de_DE.UTF-8"));
  char printed[16];
  // Shows that the locale does change how the C library prints. Without this, the checks below
  // could pass with the decimal point still in force.
  snprintf(printed, sizeof printed, "%g", 1.5);
  EXPECT_STREQ("1,5", printed) << "the locale is not in force";

  EXPECT_EQ("1.1", scene_float_text(1.1f));
  // The sum is not the double nearest to 0.3, so all 17 digits are needed.
  EXPECT_EQ("0.30000000000000004", scene_double_text(0.1 + 0.2));
  const std::string text = "[[source]]\nshape = \"flat\"\nlevel = 1\nstrength = 1.5\ncolor = [1, 2, 3]\n";
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  // The result is kept and not asserted at once: a failed assertion leaves the test and would skip
  // the lines that put the locale back.
  const int32_t loaded = scene_document_load(&document, "edit.toml", text.data(), text.size(), &error);
  // Starts as a reason and not as an empty string, since empty means success further down.
  std::string out, why = "not loaded";
  if (loaded == 0) {
    EXPECT_EQ(1.5f, document.sources[0].strength);
    document.sources[0].strength = 1.1f;
    why = scene_document_text(&document, &out);
  }
  // Locale and environment belong to the whole process, so they are put back before the assertions
  // that can end the test.
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  ASSERT_EQ(0, loaded) << error.message;
  EXPECT_EQ("", why);
  EXPECT_EQ("[[source]]\nshape = \"flat\"\nlevel = 1\nstrength = 1.1\ncolor = [1, 2, 3]\n", out);
}

}  // namespace

namespace {

// The order counts, as the lists are compared as wholes. Neither shape nor animate is in them, and
// the curve table is not one key but its four inner ones, written with dots.
TEST(SourceKeys, AreTheLoadersPerShapeWithTheCurvesSpelledOut) {
  const std::vector<std::string> point = {"blend", "strength", "falloff", "x", "y", "color", "radius"};
  EXPECT_EQ(point, scene_source_keys(SHAPE_POINT));
  const std::vector<std::string> flat = {"blend", "strength", "falloff", "color", "level"};
  EXPECT_EQ(flat, scene_source_keys(SHAPE_FLAT));
  const std::vector<std::string> curve = {"blend",       "strength",       "falloff",
                                          "color",       "radius",         "curve.coefficients",
                                          "curve.scale", "curve.x_offset", "curve.y_offset"};
  EXPECT_EQ(curve, scene_source_keys(SHAPE_CURVE));
  // 7 stands for no shape here; such a number gives an empty list.
  EXPECT_TRUE(scene_source_keys(7).empty());
}

}  // namespace

namespace {

/* A source that moves, copied as a new one (a duplicate, a paste), is
 * written with its every motion, and the text loads back to the same
 * motions; the file's own table stays as it was written. */
TEST(MovingSources, ACopyIsWrittenWithItsMotion) {
  // Opened as binary so that line endings arrive unchanged; the text is compared byte for byte
  // below.
  FILE *file = fopen(FUZZ_ANIMATED_SCENE, "rb");
  ASSERT_NE(nullptr, file);
  std::string text;
  char chunk[4096];
  // Reads until a call gives nothing, so the file may be longer than one chunk.
  for (size_t got; (got = fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
  fclose(file);
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  ASSERT_EQ(0, scene_document_load(&document, "animated.toml", text.data(), text.size(), &error)) << error.message;
  // Taken before the loop, which makes the list longer. Testing against the current size would
  // never end.
  const size_t count = document.sources.size();
  for (size_t i = 0; i < count; i++) {
    // A value and not a reference, as push_back may move the sources to new memory.
    SCENE_SOURCE copy = document.sources[i];
    // Takes away the copy's link to the table in the file, so that it is written as a new source
    // and not taken for the original.
    copy.origin = -1;
    document.sources.push_back(copy);
  }
  std::string out;
  ASSERT_EQ("", scene_document_text(&document, &out));
  // Position 0 means that the output begins with the whole original text, with all the copies
  // after it.
  EXPECT_EQ(0u, out.find(text)) << "the file's own tables changed:\n" << out;
  // Numbers and spacing are those of newly written keys. The easing follows the keyframes as a
  // line of its own.
  EXPECT_NE(std::string::npos, out.find("animate.x = [[0, 0], [1.25, 300], [2.5, 0]]\nanimate.color = [[0, [0, 0, 0]], "
                                        "[2, [255, 255, 255]]]\nanimate.ease = { x = \"smooth\" }\n"))
      << out;
  EXPECT_NE(std::string::npos, out.find("animate.x_offset = { wave = \"triangle\", period = 1, min = -50, max = 50, "
                                        "phase = 0.25 }\n"))
      << out;
  // A flicker is written back with its seed, negative here, as one of the three values that
  // describe it.
  EXPECT_NE(std::string::npos, out.find("animate.level = { flicker = 20, rate = 7, seed = -3 }\n")) << out;
}

}  // namespace
