/*
 * The table of a source's values, and the texts made from it.
 */
#include "source_values.h"

#include <cstring>

#include "number_text.h"
#include "scene_schema.h"

namespace {

// Describes each value of a source as a table row and turns records into TOML or field text by way
// of the rows. A row's kind picks the branch, and its member pointer, where it has one, says which
// field of the record to read. To write a new source, source_new_table supplies the text of each
// value that is not at its default, and source_table_text keeps the rows the shape reads and
// gathers the curve's into one inline table. The order of the rows is therefore the order in the
// written file.
const int32_t LOWEST = INT32_MIN, HIGHEST = INT32_MAX;

/* In the order a new table writes them, which is a save's: a flat level's
 * level before its colour. */
const std::vector<SOURCE_VALUE> values = {
    {"blend", VALUE_BLEND, 0, 1, &SCENE_SOURCE::blend, nullptr, nullptr, true, BLEND_ADD},
    {"strength", VALUE_SINGLE, 0, 0, nullptr, &SCENE_SOURCE::strength, "strength", true, 1.0},
    {"falloff", VALUE_SINGLE, 0, 0, nullptr, &SCENE_SOURCE::falloff, "falloff", true, 1.0},
    {"x", VALUE_INTEGER, LOWEST, HIGHEST, &SCENE_SOURCE::x, nullptr, "x", false, 0},
    {"y", VALUE_INTEGER, LOWEST, HIGHEST, &SCENE_SOURCE::y, nullptr, "y", false, 0},
    {"level", VALUE_INTEGER, 0, 100, &SCENE_SOURCE::level, nullptr, "level", false, 0},
    {"color", VALUE_COLOUR, 0, 255, nullptr, nullptr, "color", false, 0},
    {"radius", VALUE_INTEGER, 0, HIGHEST, &SCENE_SOURCE::radius, nullptr, "radius", false, 0},
    {"curve.coefficients", VALUE_COEFFICIENTS, 0, 0, nullptr, nullptr, nullptr, false, 0},
    {"curve.scale", VALUE_INTEGER, LOWEST, HIGHEST, &SCENE_SOURCE::scale, nullptr, nullptr, false, 0},
    {"curve.x_offset", VALUE_INTEGER, LOWEST, HIGHEST, &SCENE_SOURCE::x_offset, nullptr, "x_offset", true, 0},
    {"curve.y_offset", VALUE_INTEGER, LOWEST, HIGHEST, &SCENE_SOURCE::y_offset, nullptr, "y_offset", true, 0},
};

// The prefix is six characters long, the same six that source_table_text skips with name + 6.
bool is_curve_value(const SOURCE_VALUE &value) { return std::strncmp(value.name, "curve.", 6) == 0; }

}  // namespace

const std::vector<SOURCE_VALUE> &source_values(void) { return values; }

const SOURCE_VALUE *source_value(const std::string &name) {
  for (const SOURCE_VALUE &value : values)
    if (name == value.name) return &value;
  return nullptr;
}

const SOURCE_VALUE *source_value_animated(const std::string &key) {
  // The null test must come first: rows that cannot move have no animated name, and comparing a
  // string with a null pointer is undefined.
  for (const SOURCE_VALUE &value : values)
    if (value.animated && key == value.animated) return &value;
  return nullptr;
}

std::string source_value_toml(const SCENE_SOURCE &source, const SOURCE_VALUE &value, TOML_FLOATS floats) {
  switch (value.kind) {
    case VALUE_BLEND:
      // Any blend other than BLEND_ADD is written as subtract.
      return std::string("\"") + scene_blend_names[source.*value.whole == BLEND_ADD ? 0 : 1].data() + "\"";
    case VALUE_SINGLE: {
      const std::string text = scene_float_text(source.*value.single);
      return floats == FLOATS_MARKED ? as_float_token(text) : text;
    }
    case VALUE_INTEGER:
      return std::to_string(source.*value.whole);
    case VALUE_COLOUR:
      return "[" + std::to_string(source.r) + ", " + std::to_string(source.g) + ", " + std::to_string(source.b) + "]";
    case VALUE_COEFFICIENTS:
      if (floats == FLOATS_MARKED) return coefficients_text(source.coefficients);
      // The shortest form writes a single 0 in place of an empty list; the marked form above
      // passes the list on as it is.
      return coefficients_text(source.coefficients.empty() ? std::vector<double>{0.0} : source.coefficients, false);
  }
  return "";
}

std::string source_value_field(const SCENE_SOURCE &source, const SOURCE_VALUE &value) {
  switch (value.kind) {
    case VALUE_BLEND:
      return std::string(scene_blend_names[source.*value.whole == BLEND_ADD ? 0 : 1]);
    case VALUE_COLOUR:
      return hex_colour(source.r, source.g, source.b, false);
    case VALUE_COEFFICIENTS: {
      const std::string text = coefficients_text(source.coefficients, false);
      // Drops the first and last characters, the brackets, so [1, 0, 0] is shown as 1, 0, 0.
      // source_field_toml puts them back when the field is read.
      return text.substr(1, text.size() - 2);
    }
    case VALUE_SINGLE:
    case VALUE_INTEGER:
      break;
  }
  // Floats and integers look the same in a field as in TOML, so they share the other writer.
  return source_value_toml(source, value, FLOATS_SHORTEST);
}

std::string source_field_toml(const SOURCE_VALUE &value, const std::string &field) {
  // Only the first character is looked at, so text that opens with a quote of either kind passes
  // through unchanged, even if the quote is never closed.
  const bool quoted = !field.empty() && (field[0] == '"' || field[0] == '\'');
  if (value.kind == VALUE_BLEND && !quoted) return "\"" + field + "\"";
  if (value.kind == VALUE_COLOUR && !quoted && !field.empty() && field[0] == '#') return "\"" + field + "\"";
  // An empty field becomes [], while one that already starts with a bracket is kept as typed.
  if (value.kind == VALUE_COEFFICIENTS && (field.empty() || field[0] != '[')) return "[" + field + "]";
  return field;
}

bool source_value_same(const SCENE_SOURCE &a, const SCENE_SOURCE &b, const SOURCE_VALUE &value) {
  switch (value.kind) {
    case VALUE_SINGLE:
      return scene_same_float(a.*value.single, b.*value.single);
    case VALUE_COLOUR:
      return a.r == b.r && a.g == b.g && a.b == b.b;
    case VALUE_COEFFICIENTS:
      return a.coefficients == b.coefficients;
    case VALUE_BLEND:
    case VALUE_INTEGER:
      break;
  }
  // Only blend and integer rows have a whole pointer. The other kinds must return above, as theirs
  // is null.
  return a.*value.whole == b.*value.whole;
}

bool source_value_is_default(const SCENE_SOURCE &source, const SOURCE_VALUE &value) {
  // This also shields the last line: colour and coefficients have no default, so they leave here
  // before their null whole pointer could be used.
  if (!value.has_default) return false;
  // The default is stored as a double and is narrowed first, so that two floats are compared.
  if (value.kind == VALUE_SINGLE)
    return scene_same_float(source.*value.single, static_cast<float>(value.default_value));
  return source.*value.whole == static_cast<int32_t>(value.default_value);
}

std::string source_table_text(int32_t shape,
                              const std::function<std::optional<std::string>(const SOURCE_VALUE &)> &text,
                              const std::string &eol, const std::string &shape_text) {
  const std::string shape_value = shape_text.empty() ? "\"" + std::string(scene_shape_name(shape)) + "\"" : shape_text;
  std::string table = "[[source]]" + eol + "shape = " + shape_value + eol, curve;
  for (const SOURCE_VALUE &value : values) {
    if (!scene_shape_reads(shape, value.name)) continue;
    const std::optional<std::string> written = text(value);
    if (!written) continue;
    // An inline table has to be written in one piece, so the curve's parts are collected during
    // the loop and added after the other values. A scale of 2 and an x_offset of 5 end as curve =
    // { scale = 2, x_offset = 5 }.
    if (is_curve_value(value))
      curve += (curve.empty() ? "" : ", ") + std::string(value.name + 6) + " = " + *written;
    else
      table += std::string(value.name) + " = " + *written + eol;
  }
  // With no curve part written, the line is left out altogether.
  if (!curve.empty()) table += "curve = { " + curve + " }" + eol;
  return table;
}

std::string source_new_table(const SCENE_SOURCE &source, const std::string &eol) {
  return source_table_text(
      source.shape,
      [&](const SOURCE_VALUE &value) -> std::optional<std::string> {
        // Only rows marked with a default can be dropped. A point with untouched fields still gets
        // x = 0, y = 0, its color and its radius, but no blend, strength or falloff.
        if (source_value_is_default(source, value)) return std::nullopt;
        return source_value_toml(source, value, FLOATS_MARKED);
      },
      eol);
}
