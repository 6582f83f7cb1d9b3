/*
 * The schema's tables, and the questions asked of them.
 */
#include "scene_schema.h"

#include <cfloat>

#include "gradient.h"
#include "source_values.h"

namespace {

// Answers questions about the scene format from constant tables: which keys exist, which shapes
// read each one, and what an animated key may hold. Each shape is one bit, 1 shifted by its SHAPE_
// value, and the functions check is_shape before they shift, since a stray number would shift out
// of range. Questions about a shape come down to the mask in the source key table, while ranges
// come from the value table behind source_value_animated. Lists come out in table order, so moving
// a row moves the key in them.
enum : unsigned {
  FLAT = 1u << SHAPE_FLAT,
  POINT = 1u << SHAPE_POINT,
  HLINE = 1u << SHAPE_HLINE,
  VLINE = 1u << SHAPE_VLINE,
  CURVE = 1u << SHAPE_CURVE,
  ALL = FLAT | POINT | HLINE | VLINE | CURVE,
};

bool is_shape(int32_t shape) { return shape >= SHAPE_FLAT && shape <= SHAPE_CURVE; }

}  // namespace

// scene_shape_name hands out an entry's data() as a C string, so entries must stay whole literals,
// which end in a null.
const std::vector<std::string_view> scene_shape_names = {"flat", "point", "hline", "vline", "curve"};
const std::vector<std::string_view> scene_blend_names = {"add", "subtract"};
const std::vector<std::string_view> scene_top_level_keys = {"width", "height", "duration", "fps", "source"};
const std::vector<std::string_view> scene_curve_keys = {"coefficients", "scale", "x_offset", "y_offset"};

// The flag binds only the shapes in the mask: x is required of a point or a vline, and an hline
// does not read it at all.
const std::vector<SCENE_KEY> scene_source_key_table = {
    {"shape", ALL, true},       {"blend", ALL, false},      {"strength", ALL, false}, {"falloff", ALL, false},
    {"x", POINT | VLINE, true}, {"y", POINT | HLINE, true}, {"color", ALL, true},     {"radius", ALL & ~FLAT, true},
    {"level", FLAT, true},      {"curve", CURVE, true},     {"animate", ALL, false},
};

const std::vector<std::string_view> scene_animated_keys = {"x",     "y",     "radius",   "strength", "falloff",
                                                           "level", "color", "x_offset", "y_offset"};

bool scene_shape_animates(int32_t shape, std::string_view key) {
  // An animate table names the offsets without "curve.", so the source key table has no row for
  // them and the shape decides here.
  if (key == "x_offset" || key == "y_offset") return shape == SHAPE_CURVE;
  return key != "animate" && scene_shape_reads(shape, std::string(key));
}

SCENE_KEY_RANGE scene_animated_key_range(std::string_view key) {
  const SOURCE_VALUE *moved = source_value_animated(std::string(key));
  if (!moved) return {INT32_MIN, INT32_MAX, false};
  // A float's row holds 0 for both low and high, so its limits cannot be taken from there.
  if (moved->kind == VALUE_SINGLE) return {-FLT_MAX, FLT_MAX, true};
  return {static_cast<double>(moved->low), static_cast<double>(moved->high), false};
}

const char *scene_shape_name(int32_t shape) {
  return is_shape(shape) ? scene_shape_names[static_cast<size_t>(shape)].data() : "?";
}

const SCENE_KEY *scene_source_key(std::string_view name) {
  for (const SCENE_KEY &key : scene_source_key_table)
    if (key.name == name) return &key;
  return nullptr;
}

std::vector<std::string_view> scene_source_key_names(void) {
  std::vector<std::string_view> names;
  for (const SCENE_KEY &key : scene_source_key_table) names.push_back(key.name);
  return names;
}

std::vector<std::string_view> scene_shape_key_names(int32_t shape) {
  std::vector<std::string_view> names;
  if (!is_shape(shape)) return names;
  for (const SCENE_KEY &key : scene_source_key_table)
    if (key.shapes & (1u << shape)) names.push_back(key.name);
  return names;
}

bool scene_shape_reads(int32_t shape, const std::string &key) {
  if (!is_shape(shape)) return false;
  // A key starting with "curve." is judged by the row of curve itself; what follows the dot is not
  // looked at.
  const SCENE_KEY *found =
      scene_source_key(key.compare(0, 6, "curve.") == 0 ? std::string_view("curve") : std::string_view(key));
  return found && (found->shapes & (1u << shape)) != 0;
}

std::vector<std::string> scene_source_keys(int32_t shape) {
  std::vector<std::string> keys;
  for (std::string_view name : scene_shape_key_names(shape)) {
    if (name == "shape" || name == "animate") continue;
    if (name != "curve") {
      keys.emplace_back(name);
      continue;
    }
    // The curve's keys take the place of the one name "curve" in the order. An hline has none and
    // yields blend, strength, falloff, y, color, radius.
    for (std::string_view curve_key : scene_curve_keys) keys.push_back("curve." + std::string(curve_key));
  }
  return keys;
}

std::vector<std::string> scene_keys(void) {
  std::vector<std::string> keys;
  for (std::string_view name : scene_top_level_keys)
    if (name != "source") keys.emplace_back(name);
  for (const SCENE_KEY &key : scene_source_key_table) keys.emplace_back(key.name);
  for (std::string_view curve_key : scene_curve_keys) keys.push_back("curve." + std::string(curve_key));
  return keys;
}
