/*
 * The source box's fields: a source's values as the texts a box shows,
 * and the texts back, as a [[source]] table that the scene loader reads
 * like any file, so that the box accepts exactly what a file may hold and
 * refuses the rest with the loader's own message.
 */
#include "source_box_fields.h"

#include <algorithm>

#include "colour_text.h"
#include "editor.h"
#include "playback.h"
#include "source_values.h"

std::vector<std::string> source_box_keys(int32_t shape) { return scene_source_keys(shape); }

std::vector<std::string> source_box_values(const SCENE_SOURCE &s) {
  std::vector<std::string> values;
  for (const std::string &name : source_box_keys(s.shape)) values.push_back(source_value_field(s, *source_value(name)));
  return values;
}

namespace {

/* The fields' texts as a [[source]] table the loader reads. */
std::string box_table(int32_t shape, const std::vector<std::string> &keys, const std::vector<std::string> &values) {
  return source_table_text(
      shape,
      [&](const SOURCE_VALUE &value) -> std::optional<std::string> {
        const size_t field = static_cast<size_t>(std::find(keys.begin(), keys.end(), value.name) - keys.begin());
        if (field >= values.size()) return std::nullopt;
        /* A colour in any form the field takes, as the format writes it. */
        int r, g, b;
        if (value.kind == VALUE_COLOUR && colour_from_text(values[field], &r, &g, &b))
          return "\"" + colour_text(r, g, b) + "\"";
        return source_field_toml(value, values[field]);
      },
      "\n");
}

/* What a field holds when it is not even a value, in plain words. */
std::string not_a_value(const std::string &key, const std::string &typed) {
  if (typed.find_first_not_of(" \t") == std::string::npos) return key + ": the field is empty";
  const std::string shown = "\"" + typed + "\"";
  if (key == "color")
    return key + ": " + shown + " is not a colour; expected #rrggbb, #rgb, rgb(red, green, blue) or [red, green, blue]";
  if (key == "blend") return key + ": " + shown + " is not add or subtract";
  if (key == "curve.coefficients") return key + ": " + shown + " is not a list of numbers";
  return key + ": " + shown + " is not a number";
}

/* What the loader found wrong with a value of the source it read, without
 * the place in a text the user never saw; or, for a field that is not a
 * value at all (the text itself would not parse), plain words. */
std::string why_refused(const SCENE_FAULT &fault, const std::string &key, const std::string &typed) {
  if (fault.source == 1) return fault.what;
  return not_a_value(key, typed);
}

}  // namespace

std::string source_from_box(const SCENE_SOURCE &was, const std::vector<std::string> &values, SCENE_SOURCE *now,
                            int *bad_field) {
  *bad_field = -1;
  const std::vector<std::string> start = source_box_values(was);
  if (values == start) {
    *now = was; /* OK with nothing typed changes nothing */
    return "";
  }
  const std::vector<std::string> keys = source_box_keys(was.shape);
  SCENE_FAULT fault;
  /* Each changed field on its own among the source's own values: the
   * first that the loader refuses is the one to mark. */
  for (size_t i = 0; i < keys.size() && i < values.size(); i++) {
    if (values[i] == start[i]) continue;
    std::vector<std::string> one = start;
    one[i] = values[i];
    const std::string text = box_table(was.shape, keys, one);
    SCENE_DOCUMENT box;
    if (scene_document_load_fault(&box, "box", text.data(), text.size(), &fault) != 0) {
      *bad_field = static_cast<int>(i);
      return why_refused(fault, keys[i], values[i]);
    }
    if (box.sources.size() != 1) {
      *bad_field = static_cast<int>(i);
      return keys[i] + ": the field holds more than its value";
    }
  }
  const std::string text = box_table(was.shape, keys, values);
  SCENE_DOCUMENT box;
  if (scene_document_load_fault(&box, "box", text.data(), text.size(), &fault) != 0 || box.sources.size() != 1)
    return "the fields do not make a source together"; /* each was good alone: no key depends on another */
  *now = box.sources[0];
  now->origin = was.origin;
  now->motions = was.motions; /* the box edits values; the animate table stays */
  return "";
}

std::string source_box_title(const EDIT_SCENE *scene) {
  const std::string moment = playback_moment(scene);
  return "source " + std::to_string(scene->selected + 1) + " of " + std::to_string(scene->document.sources.size()) +
         ": " + scene_shape_name(scene->document.sources[static_cast<size_t>(scene->selected)].shape) +
         (moment.empty() ? "" : ", at " + moment);
}

std::vector<std::string> source_box_open(EDIT_SCENE *scene) {
  playback_pause(scene);
  return source_box_values(playback_sources(scene)[static_cast<size_t>(scene->selected)]);
}

std::string source_box_accept(EDIT_SCENE *scene, const std::vector<std::string> &values, int *bad_field) {
  const int32_t n = scene->selected;
  const SCENE_SOURCE was = playback_sources(scene)[static_cast<size_t>(n)];
  SCENE_SOURCE now;
  const std::string why = source_from_box(was, values, &now, bad_field);
  if (!why.empty()) return why;
  scene->history.naming = "the source's box";
  edit_sources(scene, [&](SOURCES *sources, int32_t *) { (*sources)[static_cast<size_t>(n)] = now; });
  return "";
}
