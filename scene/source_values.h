/*
 * One description of each value of a source: its name (a curve's as
 * "curve.scale"), its kind, its range, its default, its name in an animate
 * table, and where the record holds it. Every way a value is read or
 * written goes through it: the reader, a document's edits and new tables,
 * scene_edit, the source box, and the one writer of a [[source]] table.
 * Which shapes read a key, and which need it, is the schema's
 * (scene_schema.h).
 */
#ifndef SCENE_SOURCE_VALUES_H
#define SCENE_SOURCE_VALUES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scene_source.h"

enum SOURCE_VALUE_KIND {
  VALUE_BLEND,       /* "add" or "subtract" */
  VALUE_SINGLE,      /* a finite float */
  VALUE_INTEGER,     /* a whole number from low to high */
  VALUE_COLOUR,      /* "#rrggbb" or [red, green, blue] */
  VALUE_COEFFICIENTS /* a curve's numbers, highest power first */
};

struct SOURCE_VALUE {
  const char *name; /* "x", "curve.scale" */
  SOURCE_VALUE_KIND kind;
  int32_t low, high;            /* an integer's range */
  int32_t SCENE_SOURCE::*whole; /* where an integer (or the blend) lives */
  float SCENE_SOURCE::*single;  /* where a float lives */
  const char *animated;         /* its name in an animate table, or null when it cannot move */
  bool has_default;             /* a new table leaves it out when it holds default_value */
  double default_value;
};

/* Every value, in the order a table writes them. */
const std::vector<SOURCE_VALUE> &source_values(void);

/* The value named ("x", "curve.scale"), or null. */
const SOURCE_VALUE *source_value(const std::string &name);

/* The value that an animate table's key moves ("x_offset" moves
 * "curve.x_offset"), or null. */
const SOURCE_VALUE *source_value_animated(const std::string &key);

/* How floats are written: as short as they read back (2), or so that a
 * whole one stays a float in the file (2.0), as a save writes them. */
enum TOML_FLOATS { FLOATS_SHORTEST, FLOATS_MARKED };

/* The source's value as TOML text: "subtract", 0.5, 320, [255, 230, 120],
 * [1, 0, 0]. */
std::string source_value_toml(const SCENE_SOURCE &source, const SOURCE_VALUE &value, TOML_FLOATS floats);

/* The same as a box's field shows it, for typing over: subtract, 0.5, 320,
 * #ffe678, 1, 0, 0. */
std::string source_value_field(const SCENE_SOURCE &source, const SOURCE_VALUE &value);

/* A field's text as TOML: words in quotes unless already quoted, a colour
 * given as #rrggbb quoted, coefficients in brackets unless already
 * bracketed; anything else as typed, for the loader to judge. */
std::string source_field_toml(const SOURCE_VALUE &value, const std::string &field);

/* Whether two sources hold the same value (floats by their bits). */
bool source_value_same(const SCENE_SOURCE &a, const SCENE_SOURCE &b, const SOURCE_VALUE &value);

/* Whether the source holds the value's default. */
bool source_value_is_default(const SCENE_SOURCE &source, const SOURCE_VALUE &value);

/* The one writer of a [[source]] table: "[[source]]", the shape, then each
 * value the shape reads in source_values' order, a curve's together in
 * "curve = { ... }", each line ending in eol. text gives each value's TOML
 * text, or none to leave it out; shape_text, when given, is the shape's
 * (as typed, for the loader to judge). */
std::string source_table_text(int32_t shape,
                              const std::function<std::optional<std::string>(const SOURCE_VALUE &)> &text,
                              const std::string &eol, const std::string &shape_text = "");

/* The source's own table, as a new source is saved: every value that is
 * not its default (its motions are the document's to write). */
std::string source_new_table(const SCENE_SOURCE &source, const std::string &eol);

#endif
