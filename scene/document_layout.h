/*
 * Where a scene document's values lie in its text: each value's bytes, by
 * key ("x", "curve.scale", "color.0", "animate.x.2.time"), how each table
 * is written (which says how a key it lacks is added), the line ending,
 * and the picture's size as given. Made once when a document is loaded,
 * from toml++'s places.
 */
#ifndef SCENE_DOCUMENT_LAYOUT_H
#define SCENE_DOCUMENT_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene.h"
#include "toml_parser.h"

/* A value's text: bytes [begin, end) of the file. */
struct SPAN {
  size_t begin = 0, end = 0;
};

/* How a table is written, which says how a key it lacks is added. */
enum TABLE_FORM {
  FORM_HEADER, /* [[source]] or [source.curve]: a line after its last key */
  FORM_INLINE, /* { ... }: ", key = value" after its last value */
  FORM_DOTTED, /* curve.scale = ... among the source's keys: a "curve.key = value" line */
};

struct TABLE_LAYOUT {
  TABLE_FORM form = FORM_HEADER;
  size_t last_end = 0; /* the end of its last value's text */
};

struct SOURCE_LAYOUT {
  size_t block_begin = 0, block_end = 0; /* the [[source]] table's lines, to the next one's */
  std::map<std::string, SPAN> values;    /* by key: "x", "curve.scale", "color.0"... */
  bool color_array = false;
  bool color_upper = false; /* a hex colour in capitals */
  TABLE_LAYOUT table, curve;
  /* The animate table, if the source has one: where a key that starts to
   * move is written. */
  bool has_animate = false;
  TABLE_LAYOUT animate;
};

struct SCENE_LAYOUT {
  std::vector<SOURCE_LAYOUT> sources;
  bool inline_array = false; /* source = [{...}, ...] */
  size_t first_block = 0;    /* where the first [[source]] begins, or the end */
  /* "source = []": no table can follow it, so the first source added
   * takes its place (these bytes, and their line if nothing else is on it). */
  bool empty_array = false;
  SPAN empty_array_text;
  std::string eol = "\n"; /* the file's line ending */
  size_t text_start = 0;  /* after a byte order mark */
  /* The picture's size as loaded, and where the file gives it, if it does. */
  int32_t width = SCENE_DEFAULT_WIDTH, height = SCENE_DEFAULT_HEIGHT;
  bool has_width = false, has_height = false;
  SPAN width_text, height_text;
  /* The same of the loop's duration and frames a second; and where the
   * duration's key and value are, to take them out of a scene made still. */
  double duration = 0.0;
  int32_t fps = SCENE_DEFAULT_FPS;
  bool has_duration = false, has_fps = false;
  SPAN duration_text, fps_text, duration_key_value;
};

/* The layout of text, which toml++ read as document. */
std::shared_ptr<SCENE_LAYOUT> read_layout(const toml::table &document, const std::string &text);

#endif
