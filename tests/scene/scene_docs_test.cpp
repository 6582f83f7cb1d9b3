/*
 * The scene format is documented twice, in the README's table and in the
 * gradient-scene(5) manual page: both must list every key the loader
 * accepts and nothing else, with the same shapes, type, range and default,
 * and the loader must do what they say: integer ranges hold at both ends,
 * a default gives the picture the key would give, a required key cannot
 * be left out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <map>
/* GCC 12 warns of an uninitialised member inside <regex> itself at -O1
 * (a false alarm in the library's own code, not in this file's). */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <sstream>
#include <string>
#include <vector>

#include "gradient.h"
#include "headless.h"
#include "scene.h"
#include "scene_document.h"
#include "scene_motion.h"
#include "scene_source.h"

namespace {

// The four properties are kept as the plain text of the document, without its markup, so the
// README and the manual can be compared as strings. fallback is the documented default, or a word
// such as "required".
struct KeyDoc {
  std::string read_by, type, range, fallback;
};
using KeyDocs = std::map<std::string, KeyDoc>;

// A file that cannot be opened gives an empty string and no error here; the comparison with the
// loader's keys then fails, as no documented key is found.
std::string file_text(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// characters is a set, not a substring: each character of text that occurs in it is dropped,
// wherever it stands.
std::string without(std::string text, const std::string &characters) {
  std::string out;
  for (char c : text)
    if (characters.find(c) == std::string::npos) out += c;
  return out;
}

// A cell such as "`x`, `y`" gives x and y, since the capture leaves the quotes out. The regex is a
// named local because the iterator keeps a pointer to it and cannot be made from a temporary.
std::vector<std::string> backquoted(const std::string &cell) {
  std::vector<std::string> names;
  const std::regex name("`([^`]+)`");
  for (std::sregex_iterator i(cell.begin(), cell.end(), name), end; i != end; ++i) names.push_back((*i)[1]);
  return names;
}

/* The README's table of keys: | `key`, `key` | read by | type | range | default | */
KeyDocs readme_keys() {
  KeyDocs docs;
  std::istringstream lines(file_text(README));
  // A row has to be exactly five cells whose first begins with a backquote, which passes over the
  // heading, the dashes under it and ordinary text. No cell may contain a bar, and one space
  // stands on each side of the bars.
  const std::regex row(R"(^\| (`[^|]+) \| ([^|]+) \| ([^|]+) \| ([^|]+) \| ([^|]+) \|$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch cells;
    if (!std::regex_match(line, cells, row)) continue;
    const KeyDoc doc{without(cells[2], "`"), without(cells[3], "`"), without(cells[4], "`"), without(cells[5], "`")};
    // Keys that share a row share its type, range and default, so each name gets its own copy of
    // the row.
    for (const std::string &name : backquoted(cells[1])) docs[name] = doc;
  }
  return docs;
}

/* The manual page's KEYS: "*key*, *key*" then "Read by: ... ++", "Type:",
 * "Range:" and "Default:" lines, each ending in a full stop. */
KeyDocs manual_keys() {
  KeyDocs docs;
  std::istringstream lines(file_text(SCENE_MANUAL));
  // A heading is a line made up of nothing but starred names separated by commas; a line with
  // other words around a starred name is not one.
  const std::regex heading(R"(^(\*[^*]+\*)(, \*[^*]+\*)*$)");
  // The full stop and the "++" after it stay outside the captured value: "Range: 0 to 255. ++"
  // gives "0 to 255".
  const std::regex field(R"(^\t?(Read by|Type|Range|Default): (.*)\.( \+\+)?$)");
  std::vector<std::string> names;
  // This lives across lines and is not reset between headings, so every heading needs all four
  // fields, with Default last: that line is what stores the entry.
  KeyDoc doc;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, heading)) {
      // A new heading drops the names of one that had no Default line, so such keys are missing
      // from the result and the comparison of key lists reports them.
      names.clear();
      const std::regex name(R"(\*([^*]+)\*)");
      for (std::sregex_iterator i(line.begin(), line.end(), name), end; i != end; ++i)
        names.push_back(without((*i)[1], "\\"));
    } else if (!names.empty() && std::regex_match(line, match, field)) {
      // The manual's backslash escapes are dropped from values as they are from names, or the text
      // could not equal the README's.
      const std::string value = without(match[2], "\\");
      if (match[1] == "Read by") doc.read_by = value;
      if (match[1] == "Type") doc.type = value;
      if (match[1] == "Range") doc.range = value;
      if (match[1] == "Default") {
        doc.fallback = value;
        for (const std::string &key : names) docs[key] = doc;
        // With the names gone, later lines that happen to look like fields are ignored until the
        // next heading.
        names.clear();
      }
    }
  }
  return docs;
}

// Indexed by the SHAPE_ constants, so the order has to follow theirs, from SHAPE_FLAT to
// SHAPE_CURVE.
const char *const shape_names[] = {"flat", "point", "hline", "vline", "curve"};

bool top_level(const std::string &key) {
  return std::find(scene_top_level_keys.begin(), scene_top_level_keys.end(), key) != scene_top_level_keys.end();
}

/* A scene of one source of the shape with every key it needs, key set to
 * value (or left out when value is empty); without a size if not sized. */
std::string scene_with(int32_t shape, const std::string &key, const std::string &value, bool sized = true) {
  // Each table is a map from key to its value as TOML text. Setting a key that the shape already
  // has replaces the entry, where appending a line would give the key twice, which TOML forbids.
  std::map<std::string, std::string> top;
  if (sized) top = {{"width", "24"}, {"height", "16"}};
  std::map<std::string, std::string> source = {{"shape", '"' + std::string(shape_names[shape]) + '"'},
                                               {"color", "[200, 100, 50]"}};
  std::map<std::string, std::string> curve;
  if (shape == SHAPE_FLAT) source["level"] = "40";
  if (shape == SHAPE_POINT || shape == SHAPE_VLINE) source["x"] = "7";
  if (shape == SHAPE_POINT || shape == SHAPE_HLINE) source["y"] = "5";
  if (shape != SHAPE_FLAT) source["radius"] = "12";
  if (shape == SHAPE_CURVE) curve = {{"coefficients", "[0.5, 0.0]"}, {"scale", "10"}};
  // The key's name picks the table it belongs in: "curve.scale" is stored as "scale" in the curve
  // table, a top-level key goes before the sources, and the rest go in the source.
  std::map<std::string, std::string> *table = key.rfind("curve.", 0) == 0 ? &curve : top_level(key) ? &top : &source;
  const std::string name = key.rfind("curve.", 0) == 0 ? key.substr(6) : key;
  if (!key.empty()) {
    if (value.empty())
      table->erase(name);
    else
      (*table)[name] = value;
  }
  // "curve" names the whole table, which is kept apart from source, so the erase above finds
  // nothing to remove. Emptying the map keeps its header from being written.
  if (key == "curve" && value.empty()) curve.clear();

  // The order matters in TOML: a line belongs to the last header above it. The top-level keys must
  // come before [[source]], and the source's own keys before [source.curve].
  std::string text;
  for (const auto &[k, v] : top) text += k + " = " + v + "\n";
  text += "[[source]]\n";
  for (const auto &[k, v] : source) text += k + " = " + v + "\n";
  if (!curve.empty()) {
    text += "[source.curve]\n";
    for (const auto &[k, v] : curve) text += k + " = " + v + "\n";
  }
  return text;
}

struct Loaded {
  OwnedList list;
  int32_t width = 0, height = 0;
  SCENE_ERROR error{};
  // Declared after the members that the load fills, because members are initialised in the order
  // of declaration. Placed before them, the load would run first and their own initialisers would
  // then overwrite what it stored.
  int32_t result;
  explicit Loaded(const std::string &text)
      : result(scene_load_buffer("keys.toml", text.data(), text.size(), &list, &width, &height, &error)) {}
};

// The sizes are compared first, as the loops use a's size to read both bitmaps. The pixels must be
// equal exactly, with no tolerance.
bool same_picture(Loaded &a, Loaded &b) {
  if (a.width != b.width || a.height != b.height) return false;
  BitmapPtr pa = render(&a.list, a.width, a.height), pb = render(&b.list, b.width, b.height);
  for (int y = 0; y < a.height; y++)
    for (int x = 0; x < a.width; x++)
      if (!(pixel_at(pa.get(), x, y) == pixel_at(pb.get(), x, y))) return false;
  return true;
}

/* The first shape that reads the key (any, for a top-level key). */
int32_t shape_reading(const std::string &key) {
  // "shape" is accepted by name here, as in the README check below, and does not depend on what
  // scene_shape_reads says of it.
  for (int32_t shape = SHAPE_FLAT; shape <= SHAPE_CURVE; shape++)
    if (key == "shape" || scene_shape_reads(shape, key)) return shape;
  return SHAPE_POINT;
}

TEST(SceneDocs, TheReadmeAndTheManualListEveryKeyTheLoaderAcceptsAlike) {
  const KeyDocs readme = readme_keys(), manual = manual_keys();
  std::vector<std::string> loader = scene_keys(), in_readme, in_manual;
  for (const auto &entry : readme) in_readme.push_back(entry.first);
  for (const auto &entry : manual) in_manual.push_back(entry.first);
  // The documents' keys come out of a map already in order, so sorting the loader's list is enough
  // to compare them. A key missing on either side fails, and so does one the loader lists twice.
  std::sort(loader.begin(), loader.end());
  EXPECT_EQ(loader, in_readme) << "the README's table of keys";
  EXPECT_EQ(loader, in_manual) << "gradient-scene(5)";
  for (const auto &[key, doc] : readme) {
    // Such a key has already been reported by the comparison of lists; going on would make at()
    // throw.
    if (!manual.count(key)) continue;
    const KeyDoc &page = manual.at(key);
    EXPECT_EQ(doc.read_by, page.read_by) << key;
    EXPECT_EQ(doc.type, page.type) << key;
    EXPECT_EQ(doc.range, page.range) << key;
    EXPECT_EQ(doc.fallback, page.fallback) << key;
  }
}

TEST(SceneDocs, EachKeyIsReadByTheShapesTheReadmeNames) {
  for (const auto &[key, doc] : readme_keys()) {
    if (top_level(key)) continue;
    for (int32_t shape = SHAPE_FLAT; shape <= SHAPE_CURVE; shape++) {
      // The word boundaries keep a shape's name from matching inside a longer word. The check runs
      // in both directions: a shape the README names must read the key, and one it leaves out must
      // not.
      const bool named = doc.read_by == "every source" ||
                         std::regex_search(doc.read_by, std::regex(std::string("\\b") + shape_names[shape] + "\\b"));
      EXPECT_EQ(named, key == "shape" || scene_shape_reads(shape, key)) << key << " for " << shape_names[shape];
    }
  }
}

TEST(SceneDocs, IntegerRangesHoldAtBothEnds) {
  // The minus may be the typographic one, which takes several bytes in UTF-8. It is an alternative
  // of its own because a bracket expression would match one byte of it at a time.
  const std::regex bounds("(−|-)?([0-9]+) to ([0-9]+)");
  int checked = 0;
  for (const auto &[key, doc] : readme_keys()) {
    std::smatch match;
    if (doc.type != "integer" || !std::regex_search(doc.range, match, bounds)) continue;
    // The sign belongs to the low end only. The bounds are long long so that one past a 32-bit
    // limit, such as 2147483648, is still a number that can be written into the scene.
    const long long low = (match[1].matched ? -1 : 1) * std::stoll(match[2]), high = std::stoll(match[3]);
    const int32_t shape = shape_reading(key);
    for (long long value : {low, high})
      EXPECT_EQ(0, Loaded(scene_with(shape, key, std::to_string(value))).result) << key << " = " << value;
    for (long long value : {low - 1, high + 1})
      EXPECT_EQ(-1, Loaded(scene_with(shape, key, std::to_string(value))).result) << key << " = " << value;
    checked++;
  }
  // Without this the test would pass having tested nothing, for instance after a change in how the
  // README writes its ranges.
  EXPECT_GT(checked, 0) << "no integer range was read from the README";
}

TEST(SceneDocs, DefaultsGiveThePictureOfTheKeyAndRequiredKeysAreRequired) {
  for (const auto &[key, doc] : readme_keys()) {
    const int32_t shape = shape_reading(key);
    if (doc.fallback == "required") {
      EXPECT_EQ(-1, Loaded(scene_with(shape, key, "")).result) << key << " left out";
    } else if (key == "width" || key == "height") {
      // Width and height are left out together, and the README gives one default for the pair,
      // written as "width, height", which is what the string built below has to equal.
      Loaded unsized(scene_with(shape, "", "", false));
      ASSERT_EQ(0, unsized.result) << unsized.error.message;
      EXPECT_EQ(doc.fallback, std::to_string(unsized.width) + ", " + std::to_string(unsized.height));
    } else if (doc.fallback.rfind("none", 0) == 0) {
      /* A key whose absence is a meaning of its own (a still scene). */
      Loaded left_out(scene_with(shape, key, ""));
      EXPECT_EQ(0, left_out.result) << key << ": " << left_out.error.message;
    } else {
      // The documented default is put into the scene as it is written, so it has to be valid TOML
      // for that key, quotes included.
      Loaded left_out(scene_with(shape, key, "")), given(scene_with(shape, key, doc.fallback));
      ASSERT_EQ(0, left_out.result) << key << ": " << left_out.error.message;
      ASSERT_EQ(0, given.result) << key << " = " << doc.fallback << ": " << given.error.message;
      EXPECT_TRUE(same_picture(left_out, given)) << key << " left out and " << key << " = " << doc.fallback;
    }
  }
}

/* ---- The manual's motion, to the bit: its steps and constants, followed
 * as written, give the loader's values, and its worked examples are what
 * the loader computes. */

/* Every match of pattern in the manual, line by line. */
std::vector<std::smatch> manual_lines(const std::string &text, const std::regex &pattern,
                                      std::vector<std::string> *storage) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) storage->push_back(line);
  std::vector<std::smatch> found;
  // Matching starts only once storage is complete. A match holds iterators into its line, and a
  // later push_back could move the strings and leave them dangling. For the same reason the caller
  // must keep storage alive and unchanged while it uses the matches.
  for (const std::string &l : *storage) {
    std::smatch match;
    if (std::regex_match(l, match, pattern)) found.push_back(match);
  }
  return found;
}

// Stricter than ==, which takes 0.0 and -0.0 for equal, and it accepts two NaNs with the same
// bits.
bool same_bits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST(SceneManual, TheCosineAsWrittenIsTheLoaders) {
  std::vector<std::string> storage;
  const auto lines = manual_lines(file_text(SCENE_MANUAL), std::regex(R"(c\[(\d+)\] = (\S+))"), &storage);
  ASSERT_EQ(12u, lines.size()) << "the manual's coefficients";
  double c[12];
  for (size_t k = 0; k < 12; k++) {
    // The lines must come in the order of their index, as each value is stored by its position.
    ASSERT_EQ(std::to_string(k), lines[k][1].str());
    c[k] = std::strtod(lines[k][2].str().c_str(), nullptr);
  }
  /* The coefficients are what the recurrence it gives makes of tau. */
  const double tau = 0x1.921fb54442d18p+2, w = -(tau * tau);
  // Each coefficient is the one before times w, divided by (2k - 1)(2k): the first is w / 2, the
  // second that times w / 12. The product is taken before the quotient, and another order could
  // round to other bits.
  double made = 1.0;
  for (int k = 1; k < 12; k++) {
    made = made * w / static_cast<double>((2 * k - 1) * (2 * k));
    EXPECT_TRUE(same_bits(made, c[k])) << "c[" << k << "]";
  }
  // For a tiny negative p the difference rounds up to 1.0: -1e-20 has a floor of -1, and -1e-20 +
  // 1 is 1.0 in a double. That case becomes 0, which keeps the result below 1.
  const auto fraction = [](double p) {
    const double f = p - std::floor(p);
    return f < 1.0 ? f : 0.0;
  };
  // The polynomial in r squared, summed from the highest coefficient down. The order of the
  // operations is part of what is tested, since it decides the last bits.
  const auto q = [&c](double r) {
    const double s = r * r;
    double sum = c[11];
    for (int k = 10; k >= 0; k--) sum = sum * s + c[k];
    return sum;
  };
  // p is in turns. Symmetry folds it so that q sees no more than a quarter turn: 0.625 becomes
  // 0.375, and as that is over 0.25 the result is -q(0.125).
  const auto cosine = [&](double p) {
    double f = fraction(p);
    if (f > 0.5) f = 1.0 - f;
    return f > 0.25 ? -q(0.5 - f) : q(f);
  };
  // A fixed start gives the same 200000 values on each run, so a failure can be repeated. The
  // multiplication below relies on unsigned wrap-around.
  uint64_t state = 12345;
  for (int i = 0; i < 200000; i++) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The shift leaves 53 bits; taking away 2^52 centres them on zero, and the scale of 2^-50
    // spreads them over -4 up to but not including 4. Each step is exact in a double.
    const double p = static_cast<double>(static_cast<int64_t>(state >> 11) - (int64_t{1} << 52)) * 0x1p-50;
    // ASSERT stops at the first difference instead of reporting up to 200000 of them.
    ASSERT_TRUE(same_bits(cosine(p), motion_cosine(p))) << "cos(2 pi " << p << ")";
  }
  for (double p : {0.0, 0.25, 0.5, 0.75, 1.0, -0.25, -1e-20, 1e-300, 0.125})
    EXPECT_TRUE(same_bits(cosine(p), motion_cosine(p))) << p;
}

TEST(SceneManual, ItsWorkedExamplesAreTheLoaders) {
  std::vector<std::string> storage;
  const std::string manual = file_text(SCENE_MANUAL);
  // One pattern takes two kinds of line: an animate line at the left margin fills group 1, and an
  // indented example gives the time, the exact value, the key and the value shown.
  const auto lines = manual_lines(manual, std::regex(R"((animate\..*)|\s+at (\S+) s: (\S+), (\w+) = (\S+))"), &storage);
  std::string motion;
  int examples = 0;
  for (const std::smatch &line : lines) {
    if (line[1].matched) {
      motion += line[1].str() + "\n";
      continue;
    }
    const std::string scene =
        "duration = 4\n[[source]]\nshape = \"point\"\nx = 100\ny = 0\ncolor = [0, 0, 0]\n"
        "radius = 10\n" +
        motion;
    SCOPED_TRACE(motion + line[0].str());
    // The animate lines gathered serve one example and are then dropped, so each example in the
    // manual needs its own above it. The trace has already copied them for its message.
    motion.clear();
    SCENE_DOCUMENT document;
    SCENE_ERROR error;
    ASSERT_EQ(0, scene_document_load(&document, "manual", scene.data(), scene.size(), &error)) << error.message;
    const SCENE_SOURCE &source = document.sources[0];
    const double t = std::strtod(line[2].str().c_str(), nullptr);
    const std::string key = line[4].str();
    ASSERT_TRUE(key == "x" || key == "strength") << key;
    // The key's own value, which is handed to motion_value beside the motion: 100 for x from the
    // scene above, and the loader's default for strength, which the scene does not set.
    const double base = key == "x" ? static_cast<double>(source.x) : static_cast<double>(source.strength);
    // The manual's number is parsed and must match in every bit. The message prints 17 significant
    // digits, enough to restore any double, so it can be compared with the manual's directly.
    EXPECT_TRUE(
        same_bits(std::strtod(line[3].str().c_str(), nullptr), motion_value(source.motions[0], t, 4.0, 0, base)))
        << std::setprecision(17) << motion_value(source.motions[0], t, 4.0, 0, base);
    // The second half of an example is what the source then displays: a whole number for x, and
    // for strength a float, parsed as one so that it is not rounded twice.
    const SCENE_SOURCE at = scene_source_at(source, t, 4.0);
    if (key == "x")
      EXPECT_EQ(std::stoi(line[5].str()), at.x);
    else
      EXPECT_EQ(std::strtof(line[5].str().c_str(), nullptr), at.strength);
    examples++;
  }
  // Guards against a pattern that no longer fits the manual's layout, which would leave the loop
  // with nothing to check.
  EXPECT_GE(examples, 8) << "the manual's worked examples";
  /* And its words on the noise and the time. */
  EXPECT_NE(std::string::npos, manual.find("noise(7, 3) = -0.15886015812684229"));
  EXPECT_TRUE(same_bits(-0.15886015812684229, motion_noise(7, 3, 40)));
  // Times before zero wrap round the loop, so -1 in 4 s is 3, and a time that is not a number
  // counts as the start.
  EXPECT_EQ(3.0, motion_loop_time(-1.0, 4.0));
  EXPECT_EQ(0.0, motion_loop_time(std::nan(""), 4.0));
  EXPECT_EQ(0.0, motion_loop_time(-1e-20, 4.0)) << "t + D rounds to D, which is 0";
}

}  // namespace
