/*
 * The scene format's one schema: its shapes and blends by name, the keys
 * of the top level, of a source and of a curve, which shapes read which
 * key and which they need. The loader checks files against it; the editor,
 * the source box and the documentation's tests ask it.
 */
#ifndef SCENE_SCENE_SCHEMA_H
#define SCENE_SCENE_SCHEMA_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/* The shapes' names, by SHAPE_ value (flat, point, hline, vline, curve),
 * and the blends', by BLEND_ value (add, subtract). */
extern const std::vector<std::string_view> scene_shape_names;
extern const std::vector<std::string_view> scene_blend_names;

/* The shape's name, or "?" for a value that is none. */
const char *scene_shape_name(int32_t shape);

/* The keys of the top level, and a curve's own (without "curve."). */
extern const std::vector<std::string_view> scene_top_level_keys;
extern const std::vector<std::string_view> scene_curve_keys;

/* A key of a source: the shapes that read it (a bit 1 << SHAPE_ each),
 * and whether they need it. */
struct SCENE_KEY {
  std::string_view name;
  unsigned shapes;
  bool required;
};
extern const std::vector<SCENE_KEY> scene_source_key_table;

/* The keys an animate table may move ("x_offset" and "y_offset" being a
 * curve's), and whether a source of the shape has the key to move. */
extern const std::vector<std::string_view> scene_animated_keys;
bool scene_shape_animates(int32_t shape, std::string_view key);

/* The values an animated key may take: an integer key's from low to high,
 * a float key's (single) any finite float, from -FLT_MAX to FLT_MAX. */
struct SCENE_KEY_RANGE {
  double low, high;
  bool single;
};
SCENE_KEY_RANGE scene_animated_key_range(std::string_view key);

/* The SCENE_KEY of a source's key ("x", "curve"), or none. */
const SCENE_KEY *scene_source_key(std::string_view name);

/* The names of every key of a source, and of those a shape reads, in the
 * table's order ("shape" first, "curve" for a curve's table). */
std::vector<std::string_view> scene_source_key_names(void);
std::vector<std::string_view> scene_shape_key_names(int32_t shape);

/* The keys a source of the shape reads, other than "shape" and
 * "animate", in the table's order, a curve's as "curve.scale" and so on:
 * its values. */
std::vector<std::string> scene_source_keys(int32_t shape);

/* Every key the loader accepts: the top level's, then a source's ("curve"
 * among them), then a curve's as "curve.scale" and so on. */
std::vector<std::string> scene_keys(void);

/* Whether a source of the shape reads key ("x", "curve.scale"...). */
bool scene_shape_reads(int32_t shape, const std::string &key);

#endif
