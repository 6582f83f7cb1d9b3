/*
 * The reader: a Reader per table prefixes its messages ("source 3: ") and
 * checks each value's type and range; the first problem is thrown out of
 * the reading, with its place, and becomes the error.
 */
#include "scene_read.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <string>

#include "key_chains.h"
#include "number_text.h"
#include "scene_messages.h"
#include "scene_schema.h"
#include "source_values.h"

namespace {

/* The first problem found, where it is and which source's (from 1; 0 for
 * the scene's own keys); thrown out of the reading step. */
struct Problem {
  toml::source_position where;
  int32_t source;
  std::string what;
  // Filled by fail_about, where the message starts with the quoted key; fail_at leaves it empty.
  // scene_read_fault copies it into the fault's own key, so a caller can find the value at fault
  // without parsing the text.
  std::string key; /* the key whose value what is about, named first in it; or "" */
};

// The words carry their article because messages are built as " must be X, not " followed by this.
// The default covers the three toml++ node types for dates and times, which no key of a scene
// accepts.
const char *type_name(const toml::node &node) {
  switch (node.type()) {
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a float";
    case toml::node_type::boolean:
      return "a boolean";
    default:
      return "a date or time";
  }
}

/* A table's keys in the order the file gives them (toml++ sorts them). */
std::vector<std::pair<const toml::key *, const toml::node *>> in_file_order(const toml::table &table) {
  // Holds pointers into the table, so the table must outlive the result and stay unchanged while
  // it is used. Readers walk this order so that the problem reported is the one met first going
  // down the file. The column decides between keys on one line, as in { min = 1, max = 5 }.
  std::vector<std::pair<const toml::key *, const toml::node *>> entries;
  for (const auto &[key, node] : table) entries.emplace_back(&key, &node);
  std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
    const toml::source_position &p = a.first->source().begin, &q = b.first->source().begin;
    return p.line != q.line ? p.line < q.line : p.column < q.column;
  });
  return entries;
}

/* Reads values for the messages of one table: source 3's, say (0 for
 * the scene's own), with key names given in full ("curve.scale"). */
class Reader {
 public:
  explicit Reader(int32_t source) : source_(source) {}

  // Being [[noreturn]] matters to the callers: after a failed check they go straight on to use the
  // pointer or value they tested, which is only sound because control does not come back from
  // here.
  [[noreturn]] void fail_at(const toml::source_region &where, const std::string &what) const {
    throw Problem{where.begin, source_, what, ""};
  }

  /* A fault of the value of key: what is wrong, after the key's name. */
  [[noreturn]] void fail_about(const toml::source_region &where, const std::string &key,
                               const std::string &wrong) const {
    // The text in wrong follows the quoted key directly, so it has to begin with its own space, as
    // in " is 0; expected ...".
    throw Problem{where.begin, source_, scene_quoted(key) + wrong, key};
  }

  void unknown_key(const toml::key &key, const std::vector<std::string_view> &names) const {
    fail_at(key.source(), "unknown key " + scene_quoted(key.str()) + scene_suggestion(key.str(), names) +
                              "; expected one of " + scene_joined(names));
  }

  // Takes only a TOML integer, so 3.0 is refused as a float. The range is compared in 64 bits
  // before the cast; low and high must lie within int32_t for the cast to keep the value.
  int32_t integer(const toml::node &node, const std::string &name, int64_t low, int64_t high) const {
    const auto *value = node.as_integer();
    std::string expected = "an integer from " + std::to_string(low) + " to " + std::to_string(high);
    if (!value) fail_about(node.source(), name, " must be " + expected + ", not " + type_name(node));
    int64_t v = value->get();
    if (v < low || v > high) fail_about(node.source(), name, " is " + std::to_string(v) + "; expected " + expected);
    return static_cast<int32_t>(v);
  }

  int32_t any_int32(const toml::node &node, const std::string &name) const {
    return integer(node, name, INT32_MIN, INT32_MAX);
  }

  /* A float or an integer, as a double below limit in magnitude. */
  double number(const toml::node &node, const std::string &name, double limit, const char *expected) const {
    // Left unset here because the last branch below throws: past the chain, v has come from one of
    // the two number types.
    double v;
    if (const auto *integer = node.as_integer())
      v = static_cast<double>(integer->get());
    else if (const auto *floating = node.as_floating_point())
      v = floating->get();
    else
      fail_about(node.source(), name, std::string(" must be ") + expected + ", not " + type_name(node));
    // Written as a negated "less than" so that nan, which TOML can spell, fails as well: each
    // comparison with nan is false. With INFINITY as the limit the same test refuses inf and lets
    // every finite double through.
    if (!(std::fabs(v) < limit))
      fail_about(node.source(), name, " is " + scene_double_text(v) + "; expected " + expected);
    return v;
  }

  /* Stored in single precision: the double rounded to the nearest float,
   * which is finite for every double below FLT_MAX + ulp/2 = 2^128 - 2^103
   * in magnitude (that one itself is a tie, and rounds to infinity). */
  float single(const toml::node &node, const std::string &name) const {
    // The limit is 2^103 * (2^25 - 1), which needs 25 significant bits, so a double holds it
    // exactly, and the strict comparison in number() shuts out the tie itself.
    static const double beyond_float = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    return static_cast<float>(number(node, name, beyond_float,
                                     "a finite number that rounds to a single-precision float (of magnitude below "
                                     "3.4028235677973366e38)"));
  }

  double finite(const toml::node &node, const std::string &name) const {
    return number(node, name, INFINITY, "a finite number");
  }

  /* [red, green, blue] or "#rrggbb". */
  void color(const toml::node &node, SCENE_SOURCE *source) const {
    static const char expected[] = "[red, green, blue] with each from 0 to 255, or \"#rrggbb\"";
    if (const auto *text = node.as_string()) {
      const std::string &s = text->get();
      // Each digit is checked before std::stoi sees it, since stoi would accept a sign or leading
      // space and would throw its own exception on text that is no number. The cast to unsigned
      // char is needed because isxdigit is undefined for negative char values, such as bytes of
      // UTF-8 text.
      bool hex = s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
                   return std::isxdigit(static_cast<unsigned char>(c));
                 });
      if (!hex) fail_about(node.source(), "color", " is " + scene_quoted(s) + "; expected " + expected);
      // Two digits a channel, read in base 16: "#ff8000" gives 255, 128 and 0.
      source->r = static_cast<int32_t>(std::stoi(s.substr(1, 2), nullptr, 16));
      source->g = static_cast<int32_t>(std::stoi(s.substr(3, 2), nullptr, 16));
      source->b = static_cast<int32_t>(std::stoi(s.substr(5, 2), nullptr, 16));
      return;
    }
    const auto *channels = node.as_array();
    // One test for two mistakes, told apart in the message: an array of the wrong length is
    // described by its count ("not 4 values"), any other node by its type.
    if (!channels || channels->size() != 3)
      fail_about(node.source(), "color",
                 std::string(" must be ") + expected + ", not " +
                     (channels ? std::to_string(channels->size()) + " values" : type_name(node)));
    source->r = integer((*channels)[0], "color", 0, 255);
    source->g = integer((*channels)[1], "color", 0, 255);
    source->b = integer((*channels)[2], "color", 0, 255);
  }

 private:
  int32_t source_;
};

/* One of names, given as a string; its index. */
int32_t choice(const Reader &reader, const toml::node &node, const char *what,
               const std::vector<std::string_view> &names) {
  // The index returned is the meaning of the name: callers cast it to an enum or compare it with 0
  // or 1, so the order of names must agree with what they do with it. The match is exact,
  // including case.
  const std::string expected = scene_alternatives(names);
  const auto *text = node.as_string();
  if (!text) reader.fail_about(node.source(), what, " must be " + expected + ", not " + type_name(node));
  const std::string &s = text->get();
  for (size_t i = 0; i < names.size(); i++)
    if (s == names[i]) return static_cast<int32_t>(i);
  // Goes through fail_at, so the problem carries no key, unlike the wrong-type case above: this
  // message opens with "unknown", not with the key's name.
  reader.fail_at(node.source(), "unknown " + std::string(what) + " " + scene_quoted(s) + scene_suggestion(s, names) +
                                    "; expected " + expected);
}

/* A value of a source as its description reads it (a curve's
 * coefficients are read with the rest of the curve). */
void read_value(const Reader &reader, const SOURCE_VALUE &described, const toml::node &node, SCENE_SOURCE *source) {
  // The description holds pointers to members of SCENE_SOURCE, so one switch serves every plainly
  // stored key: kind says which pointer is valid and how the node is checked. For the blend, the
  // first of scene_blend_names means BLEND_ADD and any other BLEND_SUBTRACT, so reordering those
  // names would swap the meaning.
  switch (described.kind) {
    case VALUE_BLEND:
      source->*described.whole =
          choice(reader, node, described.name, scene_blend_names) == 0 ? BLEND_ADD : BLEND_SUBTRACT;
      break;
    case VALUE_SINGLE:
      source->*described.single = reader.single(node, described.name);
      break;
    case VALUE_INTEGER:
      source->*described.whole = reader.integer(node, described.name, described.low, described.high);
      break;
    case VALUE_COLOUR:
      reader.color(node, source);
      break;
    case VALUE_COEFFICIENTS:
      break;
  }
}

void read_curve(const Reader &reader, const toml::node &node, SCENE_SOURCE *source) {
  const auto *table = node.as_table();
  if (!table) reader.fail_at(node.source(), std::string("\"curve\" must be a table, not ") + type_name(node));
  // Both flags are looked at only after the loop, so a wrong or unknown key inside the curve is
  // reported ahead of a missing one.
  bool has_scale = false, has_coefficients = false;
  for (const auto &[key, value] : in_file_order(*table)) {
    const std::string name(key->str());
    if (name == "coefficients") {
      const auto *array = value->as_array();
      if (!array || array->empty())
        reader.fail_about(value->source(), "curve.coefficients",
                          std::string(" must be a non-empty array of numbers, "
                                      "highest power first, not ") +
                              (array ? "an empty array" : type_name(*value)));
      // Integers and floats may be mixed, and their order is kept: [2, 0, 1] is stored as 2.0,
      // 0.0, 1.0, the first belonging to the highest power.
      for (const toml::node &coefficient : *array)
        source->coefficients.push_back(reader.finite(coefficient, "curve.coefficients"));
      has_coefficients = true;
    } else if (name == "scale") {
      // The result of source_value is used without a test, so the descriptions must keep an entry
      // under this full name, and likewise for the two offsets below. Zero is refused separately
      // on the next line because a low-to-high range cannot leave out a single value within it.
      read_value(reader, *source_value("curve.scale"), *value, source);
      if (source->scale == 0) reader.fail_about(value->source(), "curve.scale", " is 0; expected a non-zero integer");
      has_scale = true;
    } else if (name == "x_offset" || name == "y_offset") {
      read_value(reader, *source_value("curve." + name), *value, source);
    } else {
      reader.unknown_key(*key, scene_curve_keys);
    }
  }
  if (!has_coefficients) reader.fail_at(node.source(), "\"curve\" needs \"coefficients\"");
  if (!has_scale) reader.fail_at(node.source(), "\"curve\" needs \"scale\"");
}

/* ---- A source's animate table. */

/* A value of the key as a keyframe holds it: its channels for a colour. */
void keyframe_value(const Reader &reader, const std::string &key, const toml::node &node, SCENE_KEYFRAME *frame) {
  const std::string name = "animate." + key;
  if (key == "color") {
    // Reader::color writes into a source's r, g and b, so a scratch source receives the channels
    // and they are copied to the keyframe; the source being read keeps its own colour.
    SCENE_SOURCE colour;
    reader.color(node, &colour);
    frame->value[0] = colour.r, frame->value[1] = colour.g, frame->value[2] = colour.b;
  } else if (scene_animated_key_range(key).single) {
    frame->value[0] = reader.single(node, name);
  } else {
    // The range's bounds are turned into integers for the check. A keyframe of an integer key must
    // itself be written as an integer, which is stricter than key_number below.
    const SCENE_KEY_RANGE range = scene_animated_key_range(key);
    frame->value[0] = reader.integer(node, name, static_cast<int64_t>(range.low), static_cast<int64_t>(range.high));
  }
}

/* A number of a motion's table, within low..high (open at either end when
 * asked), named "animate.x.period" in messages. */
double motion_number(const Reader &reader, const toml::node &node, const std::string &name, double low, double high,
                     bool above_low, const std::string &expected) {
  // finite() has already refused nan and infinities, so the comparisons here are between ordinary
  // numbers, and a high of INFINITY simply means no upper bound. With above_low set, low itself is
  // refused too: a period of 0 fails, 0.001 passes.
  const double v = reader.finite(node, name);
  if (v < low || v > high || (above_low && v == low))
    reader.fail_about(node.source(), name, " is " + scene_double_text(v) + "; expected " + expected);
  return v;
}

void read_keyframes(const Reader &reader, const std::string &key, const toml::array &array, SCENE_MOTION *motion) {
  const std::string name = "animate." + key;
  const std::string pair = "a [time, value] pair";
  if (array.empty()) reader.fail_about(array.source(), name, " has no keyframes; expected " + pair + " or more");
  for (const toml::node &node : array) {
    const auto *frame = node.as_array();
    if (!frame || frame->size() != 2)
      reader.fail_about(node.source(), name,
                        " has " + (frame ? std::to_string(frame->size()) + " values" : type_name(node)) +
                            " for a keyframe; expected " + pair);
    // The braces zero the whole keyframe, so for a key that is not a colour the value entries past
    // the first are 0.
    SCENE_KEYFRAME keyframe{};
    keyframe.time = motion_number(reader, (*frame)[0], name + " time", 0.0, INFINITY, false, "a time of 0 or more");
    // Times must strictly increase: after a keyframe at 0.5, another at 0.5 is refused just like
    // one at 0.4. The stored list is therefore sorted and has no two keyframes at one time. The
    // first keyframe has nothing before it to be compared with.
    if (!motion->keyframes.empty() && keyframe.time <= motion->keyframes.back().time)
      reader.fail_at((*frame)[0].source(),
                     scene_quoted(name) + " goes back in time: " + scene_double_text(keyframe.time) + " after " +
                         scene_double_text(motion->keyframes.back().time) + "; expected keyframes in increasing time");
    keyframe_value(reader, key, (*frame)[1], &keyframe);
    motion->keyframes.edit().push_back(keyframe);
  }
}

/* A wave's or a flicker's bound as the key may hold it. */
double key_number(const Reader &reader, const std::string &key, const toml::node &node, const std::string &name) {
  if (scene_animated_key_range(key).single) return reader.single(node, name);
  const SCENE_KEY_RANGE range = scene_animated_key_range(key);
  // An integer key's min and max may be fractional, unlike its keyframe values: 2.5 is accepted as
  // long as it lies in the key's range.
  const double v = reader.finite(node, name);
  if (v < range.low || v > range.high)
    reader.fail_about(node.source(), name,
                      " is " + scene_double_text(v) + "; expected a value from " + scene_double_text(range.low) +
                          " to " + scene_double_text(range.high));
  return v;
}

void read_wave(const Reader &reader, const std::string &key, const toml::table &table, SCENE_MOTION *motion) {
  // The position in this list is cast straight to WAVE_SHAPE, so the order must match the enum's
  // values.
  static const std::vector<std::string_view> waves = {"sine", "triangle", "square"};
  static const std::vector<std::string_view> keys = {"wave", "period", "min", "max", "phase"};
  const std::string name = "animate." + key;
  motion->kind = MOTION_WAVE;
  for (const auto &[k, value] : in_file_order(table)) {
    const std::string part(k->str());
    if (part == "wave")
      motion->wave = static_cast<WAVE_SHAPE>(choice(reader, *value, (name + ".wave").c_str(), waves));
    else if (part == "period")
      motion->period = motion_number(reader, *value, name + ".period", 0.0, INFINITY, true, "a time above 0");
    else if (part == "min")
      motion->min = key_number(reader, key, *value, name + ".min");
    else if (part == "max")
      motion->max = key_number(reader, key, *value, name + ".max");
    else if (part == "phase")
      motion->phase = motion_number(reader, *value, name + ".phase", 0.0, 1.0, false, "a number from 0 to 1");
    else
      reader.unknown_key(*k, keys);
  }
  // Presence is tested in the table itself, since a value left at its default could not be told
  // from one written out. "wave" is not listed because read_motion comes here only when the table
  // has it; "phase" may be left out.
  for (const char *needed : {"period", "min", "max"})
    if (!table.contains(needed))
      reader.fail_at(table.source(), "a wave (" + scene_quoted(name) + ") needs " + scene_quoted(needed));
}

void read_flicker(const Reader &reader, const std::string &key, const toml::table &table, SCENE_MOTION *motion) {
  static const std::vector<std::string_view> keys = {"flicker", "rate", "seed"};
  const std::string name = "animate." + key;
  motion->kind = MOTION_FLICKER;
  // Set before the loop so that a written rate replaces it; without one, the flicker changes 10
  // times a second. The amount gets only its lower bound checked here. Whether it fits around the
  // key's own value is left to check_flickers, as that value may stand further down the file.
  motion->rate = 10.0;
  for (const auto &[k, value] : in_file_order(table)) {
    const std::string part(k->str());
    if (part == "flicker")
      motion->amount = motion_number(reader, *value, name + ".flicker", 0.0, INFINITY, false, "an amount of 0 or more");
    else if (part == "rate")
      motion->rate =
          motion_number(reader, *value, name + ".rate", 0.0, 1e6, true, "changes a second above 0, up to 1000000");
    else if (part == "seed")
      motion->seed = reader.integer(*value, name + ".seed", INT32_MIN, INT32_MAX);
    else
      reader.unknown_key(*k, keys);
  }
}

/* The motion of one key: keyframes, a wave or a flicker. */
SCENE_MOTION read_motion(const Reader &reader, const std::string &key, const toml::node &node) {
  SCENE_MOTION motion;
  motion.key = key;
  motion.target = motion_target(key);
  const std::string name = "animate." + key;
  if (const auto *array = node.as_array()) {
    read_keyframes(reader, key, *array, &motion);
    return motion;
  }
  const auto *table = node.as_table();
  // Which of the two keys the table has decides its kind. They are equal when it has both or
  // neither, and the next test refuses either case, so exactly one is true afterwards.
  const bool wave = table && table->contains("wave"), flicker = table && table->contains("flicker");
  if (!table || wave == flicker)
    reader.fail_at(node.source(),
                   scene_quoted(name) +
                       " must be keyframes ([[time, value], ...]), a wave ({ wave = "
                       "\"sine\", period = ..., min = ..., max = ... }) or a flicker ({ flicker = "
                       "amount, rate = ... }), not " +
                       (table ? std::string("a table of ") + (wave ? "both" : "neither") : type_name(node)));
  // Must come before the wave and flicker readers: their bounds and amounts are single numbers,
  // while a colour needs three channels.
  if (key == "color")
    reader.fail_at(node.source(), "\"animate.color\" moves by keyframes alone; expected [[time, color], ...]");
  if (wave)
    read_wave(reader, key, *table, &motion);
  else
    read_flicker(reader, key, *table, &motion);
  return motion;
}

/* animate.ease: { key = "linear" or "smooth" } for keys with keyframes. */
void read_ease(const Reader &reader, const toml::node &node, SCENE_SOURCE *source) {
  static const std::vector<std::string_view> eases = {"linear", "smooth"};
  const auto *table = node.as_table();
  if (!table)
    reader.fail_at(node.source(),
                   std::string("\"animate.ease\" must be a table ({ x = \"smooth\" }), not ") + type_name(node));
  for (const auto &[k, value] : in_file_order(*table)) {
    const std::string key(k->str());
    // Looks among the motions already read, so read_animate has to call this after all of them are
    // in place. A wave, a flicker or a key that does not move is refused, as easing is taken only
    // for keyframes.
    auto moving = std::find_if(source->motions.begin(), source->motions.end(),
                               [&](const SCENE_MOTION &m) { return m.key == key; });
    if (moving == source->motions.end() || moving->kind != MOTION_KEYFRAMES)
      reader.fail_at(k->source(), "\"animate.ease\" names " + scene_quoted(key) + ", which has no keyframes");
    moving->smooth = choice(reader, *value, ("animate.ease." + key).c_str(), eases) == 1;
  }
}

void read_animate(const Reader &reader, const toml::node &node, SCENE_SOURCE *source) {
  const auto *table = node.as_table();
  if (!table) reader.fail_at(node.source(), std::string("\"animate\" must be a table, not ") + type_name(node));
  // Set aside during the loop and read last, because the file may give "ease" before the keys it
  // names.
  const toml::node *ease = nullptr;
  // A copy that also lists "ease", used for the unknown-key message and its suggestion. The lookup
  // below uses the original list, "ease" having been dealt with by then.
  std::vector<std::string_view> names = scene_animated_keys;
  names.push_back("ease");
  for (const auto &[k, value] : in_file_order(*table)) {
    const std::string key(k->str());
    if (key == "ease") {
      ease = value;
      continue;
    }
    if (std::find(scene_animated_keys.begin(), scene_animated_keys.end(), key) == scene_animated_keys.end())
      reader.unknown_key(*k, names);
    // Relies on the source's shape being set already, which read_source sees to before it reads
    // any other key.
    if (!scene_shape_animates(source->shape, key))
      reader.fail_at(k->source(), "\"animate\" moves " + scene_quoted(key) + ", which shape " +
                                      scene_quoted(scene_shape_name(source->shape)) + " does not have");
    source->motions.push_back(read_motion(reader, key, *value));
  }
  if (ease) read_ease(reader, *ease, source);
}

/* A flicker's reach around the key's own value, once every key is read: an
 * integer key's range, or a float key's finite floats. */
void check_flickers(const Reader &reader, const toml::node &animate, const SCENE_SOURCE &source) {
  // Runs over the finished source because the base value may be written after "animate". The whole
  // swing must fit: for a key whose range starts at 0, an amount of 12 around 10 reaches -2 and is
  // refused, while 10 around 10 just touches 0 and passes.
  for (const SCENE_MOTION &m : source.motions) {
    if (m.kind != MOTION_FLICKER) continue;
    const SCENE_KEY_RANGE range = scene_animated_key_range(m.key);
    const SOURCE_VALUE *moved = source_value_animated(m.key); /* never a colour: it moves by keyframes alone */
    if (!moved || (!moved->whole && !moved->single)) continue;
    const double base = moved->single ? static_cast<double>(source.*moved->single) : source.*moved->whole;
    if (base - m.amount < range.low || base + m.amount > range.high)
      reader.fail_at(animate.source(), "\"animate." + m.key + "\": a flicker of " + scene_double_text(m.amount) +
                                           " around " + scene_double_text(base) + " leaves " +
                                           scene_double_text(range.low) + " to " + scene_double_text(range.high));
  }
}

// Expects a name that read_source has already found in the key table and allowed for the shape; a
// name with no description is passed over without a message.
void read_source_key(const Reader &reader, const std::string &name, const toml::node &value, SCENE_SOURCE *source) {
  if (name == "curve")
    read_curve(reader, value, source);
  else if (name == "animate")
    read_animate(reader, value, source);
  else if (const SOURCE_VALUE *described = source_value(name))
    read_value(reader, *described, value, source);
  /* "shape" is read first, before any other key. */
}

SCENE_SOURCE read_source(const toml::node &node, size_t number) {
  Reader reader(static_cast<int32_t>(std::min<size_t>(number, INT32_MAX))); /* 64 MiB holds far fewer */
  const auto *table = node.as_table();
  if (!table) reader.fail_at(node.source(), std::string("must be a table ([[source]]), not ") + type_name(node));
  // Taken before the loop, wherever it stands in the table, because the shape decides which other
  // keys are allowed, which are required and what can be animated.
  const toml::node *shape = table->get("shape");
  if (!shape) reader.fail_at(table->source(), "missing key \"shape\" (" + scene_alternatives(scene_shape_names) + ")");
  SCENE_SOURCE source;
  source.shape = choice(reader, *shape, "shape", scene_shape_names);
  const std::string_view shape_name = scene_shape_names[static_cast<size_t>(source.shape)];
  // A key's shapes field is a set of bits, one for each shape number. Shape 2 gives the bit 4, so
  // a key with shapes 5 (shapes 0 and 2) applies to it and one with shapes 3 (shapes 0 and 1) does
  // not.
  const unsigned shape_bit = 1u << source.shape;
  const std::vector<std::string_view> known = scene_source_key_names();

  for (const auto &[key, value] : in_file_order(*table)) {
    const std::string name(key->str());
    const SCENE_KEY *source_key = scene_source_key(name);
    if (!source_key) reader.unknown_key(*key, known);
    if (!(source_key->shapes & shape_bit))
      reader.fail_about(key->source(), name,
                        " does not apply to shape " + scene_quoted(shape_name) + ", which reads " +
                            scene_joined(scene_shape_key_names(source.shape)));
    read_source_key(reader, name, *value, &source);
  }
  // Missing keys are looked for only once the keys present have been read, so a misspelt required
  // key is reported as unknown, with its suggestion, and not as missing.
  for (const SCENE_KEY &key : scene_source_key_table)
    if ((key.shapes & shape_bit) && key.required && !table->contains(key.name))
      reader.fail_at(table->source(),
                     "missing key " + scene_quoted(key.name) + ", which shape " + scene_quoted(shape_name) + " needs");
  if (const toml::node *animate = table->get("animate")) check_flickers(reader, *animate, source);
  return source;
}

void read_scene(const toml::table &document, SCENE_READ *scene) {
  const Reader reader(0);
  for (const auto &[key, value] : in_file_order(document)) {
    const std::string name(key->str());
    if (name == "width") {
      scene->width = reader.integer(*value, name, 1, SCENE_MAX_SIZE);
    } else if (name == "height") {
      scene->height = reader.integer(*value, name, 1, SCENE_MAX_SIZE);
    } else if (name == "duration") {
      // Zero is refused, which lets the check after the loop read a duration of 0.0 as "not
      // given".
      scene->duration = motion_number(reader, *value, name, 0.0, 1e6, true, "a time above 0 and up to 1000000 seconds");
    } else if (name == "fps") {
      scene->fps = reader.integer(*value, name, 1, SCENE_MAX_FPS);
    } else if (name == "source") {
      const auto *sources = value->as_array();
      if (!sources)
        reader.fail_at(value->source(),
                       std::string("\"source\" must be an array of tables ([[source]]), not ") + type_name(*value));
      for (size_t i = 0; i < sources->size(); i++) {
        // The number given for messages counts from 1, while origin on the next line counts from 0
        // and is the index into the document's array. The check after the loop uses origin to find
        // the source's table again.
        scene->sources.push_back(read_source((*sources)[i], i + 1));
        scene->sources.back().origin = static_cast<int32_t>(i);
      }
    } else {
      reader.unknown_key(*key, scene_top_level_keys);
    }
  }
  /* Motions loop over the scene's duration: a scene with any needs one. */
  if (scene->duration == 0.0)
    for (const SCENE_SOURCE &source : scene->sources)
      if (!source.motions.empty()) {
        // The lookups need no tests: a source with motions exists only if "source" was an array,
        // its element a table and that table had "animate". The position is that of the animate
        // table, though the reader is the scene's, so the problem names source 0.
        const toml::node *animate =
            (*document.get_as<toml::array>("source"))[static_cast<size_t>(source.origin)].as_table()->get("animate");
        reader.fail_at(animate->source(), "\"animate\" needs the scene's \"duration\" (seconds in a loop)");
      }
}

int32_t clamp_to_int32(toml::source_index value) {
  // Lines and columns past INT32_MAX are reported as INT32_MAX, where a plain cast could turn them
  // negative.
  return value > static_cast<toml::source_index>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(value);
}

}  // namespace

std::string scene_too_large(void) {
  // Shifting right by 20 divides by 1048576, giving whole MiB: 67108864 bytes read as 64.
  return "larger than " + std::to_string(SCENE_MAX_BYTES >> 20) + " MiB; expected a scene of at most " +
         std::to_string(SCENE_MAX_BYTES) + " bytes";
}

// Returns 0, or -1 with the first problem in fault, which may be null. The checks run from
// cheapest to fullest: size, key lengths in the raw text, TOML syntax, then the scene's keys.
// Sources are appended to read, so it should start out empty, and after a failure it may hold the
// part read before the problem.
int32_t scene_read_fault(const char *name, const char *text, size_t size, SCENE_READ *read, SCENE_FAULT *fault) {
  SCENE_FAULT found;
  // Moves found into the caller's fault, so anything else the fault should carry, such as the key,
  // has to be set before this is called. Line and column 0 stand for a problem with no place in
  // the text.
  const auto failed = [&](int64_t line, int64_t column, int32_t source, std::string what) {
    found.name = name;
    found.line = clamp_to_int32(static_cast<toml::source_index>(line));
    found.column = clamp_to_int32(static_cast<toml::source_index>(column));
    found.source = source;
    found.what = std::move(what);
    if (fault) *fault = std::move(found);
    return -1;
  };
  if (size > SCENE_MAX_BYTES) return failed(0, 0, 0, scene_too_large());
  KEY_CHAIN_PLACE chain;
  // Looks at the text before the parser does, so toml::parse is not given a key with more parts
  // than the limit.
  if (find_long_key_chain(text, size, SCENE_MAX_KEY_PARTS, &chain))
    return failed(static_cast<int64_t>(chain.line), static_cast<int64_t>(chain.column), 0,
                  "a dotted key of more than " + std::to_string(SCENE_MAX_KEY_PARTS) +
                      " parts; expected a key of at most 3 (as in source.curve.scale)");
  try {
    // A null text is read as an empty document and must come with a size of 0. The parsed table is
    // kept in read, beside the values taken from it.
    read->table = toml::parse(std::string_view(text ? text : "", size), std::string_view(name));
    read_scene(read->table, read);
    return 0;
  } catch (const toml::parse_error &e) {
    // A syntax error comes from toml++ with its own position and wording; it is given source 0, as
    // no source was being read yet.
    const toml::source_position &where = e.source().begin;
    return failed(where.line, where.column, 0, std::string(e.description()));
  } catch (const Problem &problem) {
    found.key = problem.key;
    return failed(problem.where.line, problem.where.column, problem.source, problem.what);
  } catch (const std::bad_alloc &) {
    return failed(0, 0, 0, "out of memory");
  }
}

// The same reading for callers that want a SCENE_ERROR: the fault is collected locally and
// scene_fault_report passes it on. When the reading succeeds, error is left untouched.
int32_t scene_read(const char *name, const char *text, size_t size, SCENE_READ *read, SCENE_ERROR *error) {
  SCENE_FAULT fault;
  if (scene_read_fault(name, text, size, read, &fault) == 0) return 0;
  scene_fault_report(error, fault);
  return -1;
}
