/*
 * The C interface of documents (scene_edit.h) over the C++ one
 * (scene_document.h). A value is set by writing the source as a one-source
 * [[source]] table with that value in place and loading it: the loader's
 * own checks, and its own messages.
 */
#include "scene_edit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "number_text.h"
#include "scene_document.h"
#include "scene_messages.h"
#include "scene_schema.h"
#include "scene_text_file.h"
#include "source_values.h"

namespace {

/* Whether the key names a value the shape holds: "shape", and each key of
 * its table that is a value ("animate" and "curve" are tables of values). */
bool has_value(int32_t shape, const std::string &key) {
  return key == "shape" || (source_value(key) && scene_shape_reads(shape, key));
}

/* Why a key of the shape's table is not one value, and which are. */
std::string not_a_value(int32_t shape, const std::string &key) {
  std::string keys = "\"shape\"";
  for (const std::string &name : scene_source_keys(shape)) keys += ", " + scene_quoted(name);
  const std::string what = key == "animate" || key == "curve"
                               ? scene_quoted(key) + " is a table, not a value"
                               : "a " + std::string(scene_shape_name(shape)) + " has no value " + scene_quoted(key);
  return what + "; expected one of " + keys;
}

/* The key's value in the source, as TOML. */
std::string value_text(const SCENE_SOURCE &s, const std::string &key) {
  if (key == "shape") return std::string("\"") + scene_shape_name(s.shape) + "\"";
  return source_value_toml(s, *source_value(key), FLOATS_SHORTEST);
}

/* The shape a "shape" value names, or the source's own. */
int32_t shape_named(const std::string &value, int32_t shape) {
  for (size_t i = 0; i < scene_shape_names.size(); i++) {
    const std::string name(scene_shape_names[i]);
    if (value == "\"" + name + "\"" || value == "'" + name + "'") return static_cast<int32_t>(i);
  }
  return shape;
}

/* The source as a [[source]] table, the key's value replaced by value. */
std::string table_with(const SCENE_SOURCE &s, const std::string &key, const std::string &value) {
  if (key == "shape")
    return source_table_text(
        shape_named(value, s.shape),
        [&](const SOURCE_VALUE &v) -> std::optional<std::string> { return source_value_toml(s, v, FLOATS_SHORTEST); },
        "\n", value);
  return source_table_text(
      s.shape,
      [&](const SOURCE_VALUE &v) -> std::optional<std::string> {
        return v.name == key ? value : source_value_toml(s, v, FLOATS_SHORTEST);
      },
      "\n");
}

/* What the loader found wrong with a table of ours, made the document's:
 * its name, the source's number and the key (unless what is wrong names
 * it first), without a place in a text the caller never saw. */
void report_refused(SCENE_ERROR *error, const SCENE_DOCUMENT *document, int32_t index, const std::string &key,
                    const SCENE_FAULT &fault) {
  const bool names_key = fault.key == key;
  scene_fault_report(error,
                     SCENE_FAULT{document->name, 0, 0, index + 1, (names_key ? "" : key + ": ") + fault.what, ""});
}

bool valid_index(const SCENE_DOCUMENT *document, int32_t index) {
  return document && index >= 0 && static_cast<size_t>(index) < document->sources.size();
}

}  // namespace

SCENE_DOCUMENT *scene_edit_load(const char *name, const char *text, size_t size, SCENE_ERROR *error) {
  SCENE_DOCUMENT *document = new (std::nothrow) SCENE_DOCUMENT;
  if (!document) {
    scene_report(error, name ? name : "<scene>", 0, 0, "out of memory");
    return nullptr;
  }
  /* No text with a size is a caller's slip, refused as the loaders refuse
   * it, never read as an empty scene. */
  if (scene_document_load(document, name, text || size > 0 ? text : "", size, error) != 0) {
    delete document;
    return nullptr;
  }
  document->write_size = size == 0;
  return document;
}

SCENE_DOCUMENT *scene_edit_load_file(const char *path, SCENE_ERROR *error) {
  try {
    std::string text;
    if (!scene_read_file_reported(path, &text, error)) return nullptr;
    SCENE_DOCUMENT *document = scene_edit_load(path, text.data(), text.size(), error);
    if (document) document->write_size = false;
    return document;
  } catch (const std::bad_alloc &) {
    scene_report(error, path, 0, 0, "out of memory");
    return nullptr;
  }
}

void scene_edit_destroy(SCENE_DOCUMENT *document) { delete document; }

void scene_edit_size(const SCENE_DOCUMENT *document, int32_t *width, int32_t *height) {
  if (width) *width = document ? document->width : 0;
  if (height) *height = document ? document->height : 0;
}

int32_t scene_edit_set_size(SCENE_DOCUMENT *document, int32_t width, int32_t height, SCENE_ERROR *error) {
  if (!document) return -1;
  if (width < 1 || width > SCENE_MAX_SIZE || height < 1 || height > SCENE_MAX_SIZE) {
    scene_report(error, document->name.c_str(), 0, 0,
                 "a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                     ": width and height must each be 1 to " + std::to_string(SCENE_MAX_SIZE));
    return -1;
  }
  document->width = width;
  document->height = height;
  return 0;
}

int32_t scene_edit_count(const SCENE_DOCUMENT *document) {
  return document ? static_cast<int32_t>(document->sources.size()) : 0;
}

int32_t scene_edit_get(const SCENE_DOCUMENT *document, int32_t index, const char *key, char *value, size_t size) {
  if (!valid_index(document, index) || !key) return -1;
  const SCENE_SOURCE &source = document->sources[static_cast<size_t>(index)];
  if (!has_value(source.shape, key)) return -1;
  try {
    const std::string text = value_text(source, key);
    if (value && size > text.size()) memcpy(value, text.c_str(), text.size() + 1);
    return static_cast<int32_t>(text.size());
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

int32_t scene_edit_set(SCENE_DOCUMENT *document, int32_t index, const char *key, const char *value,
                       SCENE_ERROR *error) {
  if (!valid_index(document, index) || !key || !value) {
    scene_report(error, document ? document->name.c_str() : "<scene>", 0, 0, "no such source, key or value");
    return -1;
  }
  SCENE_SOURCE &source = document->sources[static_cast<size_t>(index)];
  try {
    if (!has_value(source.shape, key)) {
      const std::string why =
          scene_shape_reads(source.shape, key)
              ? not_a_value(source.shape, key)
              : "a " + std::string(scene_shape_name(source.shape)) + " does not read " + scene_quoted(key);
      scene_report(error, document->name.c_str(), 0, 0, "source " + std::to_string(index + 1) + ": " + why);
      return -1;
    }
    const std::string text = table_with(source, key, value);
    SCENE_DOCUMENT one;
    SCENE_FAULT refused;
    if (scene_document_load_fault(&one, "value", text.data(), text.size(), &refused) != 0) {
      report_refused(error, document, index, key, refused);
      return -1;
    }
    if (one.sources.size() != 1) {
      scene_report(
          error, document->name.c_str(), 0, 0,
          "source " + std::to_string(index + 1) + ": " + key + ": " + scene_quoted(value) + " is more than one value");
      return -1;
    }
    /* The table written holds the values alone: the source keeps its
     * place and its motions. */
    for (const SCENE_MOTION &m : source.motions)
      if (!scene_shape_animates(one.sources[0].shape, m.key)) {
        scene_report(error, document->name.c_str(), 0, 0,
                     "source " + std::to_string(index + 1) + ": shape: its animate table moves " + scene_quoted(m.key) +
                         ", which shape " + scene_quoted(scene_shape_name(one.sources[0].shape)) + " does not have");
        return -1;
      }
    const int32_t origin = source.origin;
    std::vector<SCENE_MOTION> motions = std::move(source.motions);
    source = one.sources[0];
    source.origin = origin;
    source.motions = std::move(motions);
    return 0;
  } catch (const std::bad_alloc &) {
    scene_report(error, document->name.c_str(), 0, 0, "out of memory");
    return -1;
  }
}

int32_t scene_edit_can_restructure(const SCENE_DOCUMENT *document) {
  return document && scene_document_can_restructure(document) ? 1 : 0;
}

int32_t scene_edit_add(SCENE_DOCUMENT *document, int32_t shape) {
  if (!scene_edit_can_restructure(document) || shape < SHAPE_FLAT || shape > SHAPE_CURVE) return -1;
  try {
    SCENE_SOURCE source;
    source.shape = shape;
    if (shape == SHAPE_CURVE) source.coefficients = {0.0};
    document->sources.push_back(source);
    return static_cast<int32_t>(document->sources.size()) - 1;
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

int32_t scene_edit_remove(SCENE_DOCUMENT *document, int32_t index) {
  if (!scene_edit_can_restructure(document) || !valid_index(document, index)) return -1;
  document->sources.erase(document->sources.begin() + index);
  return 0;
}

int32_t scene_edit_move(SCENE_DOCUMENT *document, int32_t from, int32_t to) {
  if (!scene_edit_can_restructure(document) || !valid_index(document, from) || !valid_index(document, to)) return -1;
  std::vector<SCENE_SOURCE> &s = document->sources;
  if (from < to)
    std::rotate(s.begin() + from, s.begin() + from + 1, s.begin() + to + 1);
  else
    std::rotate(s.begin() + to, s.begin() + from, s.begin() + from + 1);
  return 0;
}

char *scene_edit_text(const SCENE_DOCUMENT *document, size_t *size, SCENE_ERROR *error) {
  if (!document) {
    scene_report(error, "<scene>", 0, 0, "no document given");
    return nullptr;
  }
  try {
    std::string text;
    const std::string why = scene_document_text(document, &text);
    if (!why.empty()) {
      scene_report(error, document->name.c_str(), 0, 0, why);
      return nullptr;
    }
    char *copy = static_cast<char *>(malloc(text.size() + 1));
    if (!copy) throw std::bad_alloc();
    memcpy(copy, text.c_str(), text.size() + 1);
    if (size) *size = text.size();
    return copy;
  } catch (const std::bad_alloc &) {
    scene_report(error, document->name.c_str(), 0, 0, "out of memory");
    return nullptr;
  }
}

int32_t scene_edit_list(const SCENE_DOCUMENT *document, GRADIENT_LIST *list) {
  if (!document || !list) return -1;
  return scene_document_list(document, list);
}
