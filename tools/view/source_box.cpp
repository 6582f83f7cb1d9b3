/*
 * The source box: the library's dialog objects (d_edit_proc fields,
 * d_button_proc buttons) over the picture; the fields' texts become a
 * [[source]] table that the scene loader reads like any file.
 */
#include "source_box.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "input_queue.h"

namespace {

/* A field holds its value and this many characters more, however long the
 * value (a curve's coefficients written out in full run to hundreds). */
const size_t FIELD_ROOM = 255;
/* Bytes a character may take in the library's text encoding (UTF-8). */
const size_t CHARACTER_BYTES = 4;

/* The box's layout, in pixels: a title, a row for each key (its name, then
 * its field), and the buttons at the bottom right. */
const int BOX_WIDTH = 400, BOX_PADDING = 8, BOX_FIRST_ROW = 28, BOX_ROW = 16;
const int BOX_TOP = 48, BOX_BOTTOM = 28; /* above the first row's space, below the last */
const int TEXT_HEIGHT = 8, FIELD_HEIGHT = 14, LABEL_WIDTH = 150, LABEL_DROP = 4;
const int BUTTON_WIDTH = 80, BUTTON_HEIGHT = 16;
const int ESCAPE_CHARACTER = 27;

std::string coefficients_text(const std::vector<double> &coefficients) {
  std::string text;
  for (size_t i = 0; i < coefficients.size(); i++) text += (i ? ", " : "") + scene_double_text(coefficients[i]);
  return text;
}

/* A field's text as a TOML value: words in quotes unless already quoted,
 * a list of coefficients in brackets unless already bracketed. */
std::string as_value(const std::string &key, const std::string &text) {
  const bool quoted = !text.empty() && (text[0] == '"' || text[0] == '\'');
  if (key == "blend" && !quoted) return "\"" + text + "\"";
  if (key == "color" && !quoted && !text.empty() && text[0] == '#') return "\"" + text + "\"";
  if (key == "curve.coefficients" && (text.empty() || text[0] != '[')) return "[" + text + "]";
  return text;
}

}  // namespace

std::vector<std::string> source_box_keys(int32_t shape) { return scene_source_keys(shape); }

std::vector<std::string> source_box_values(const SCENE_SOURCE &s) {
  std::vector<std::string> values;
  char colour[8];
  snprintf(colour, sizeof colour, "#%02x%02x%02x", s.r & 0xff, s.g & 0xff, s.b & 0xff);
  for (const std::string &name : source_box_keys(s.shape)) {
    if (name == "blend") values.push_back(s.blend == BLEND_ADD ? "add" : "subtract");
    if (name == "strength") values.push_back(scene_float_text(s.strength));
    if (name == "falloff") values.push_back(scene_float_text(s.falloff));
    if (name == "x") values.push_back(std::to_string(s.x));
    if (name == "y") values.push_back(std::to_string(s.y));
    if (name == "level") values.push_back(std::to_string(s.level));
    if (name == "color") values.push_back(colour);
    if (name == "radius") values.push_back(std::to_string(s.radius));
    if (name == "curve.coefficients") values.push_back(coefficients_text(s.coefficients));
    if (name == "curve.scale") values.push_back(std::to_string(s.scale));
    if (name == "curve.x_offset") values.push_back(std::to_string(s.x_offset));
    if (name == "curve.y_offset") values.push_back(std::to_string(s.y_offset));
  }
  return values;
}

namespace {

/* The fields' texts as a [[source]] table the loader reads. */
std::string box_table(int32_t shape, const std::vector<std::string> &keys, const std::vector<std::string> &values) {
  std::string text = std::string("[[source]]\nshape = \"") + scene_shape_name(shape) + "\"\n", curve;
  for (size_t i = 0; i < keys.size() && i < values.size(); i++) {
    if (keys[i].compare(0, 6, "curve.") == 0)
      curve += (curve.empty() ? "" : ", ") + keys[i].substr(6) + " = " + as_value(keys[i], values[i]);
    else
      text += keys[i] + " = " + as_value(keys[i], values[i]) + "\n";
  }
  if (!curve.empty()) text += "curve = { " + curve + " }\n";
  return text;
}

/* What a field holds when it is not even a value, in plain words. */
std::string not_a_value(const std::string &key, const std::string &typed) {
  if (typed.find_first_not_of(" \t") == std::string::npos) return key + ": the field is empty";
  const std::string shown = "\"" + typed + "\"";
  if (key == "color") return key + ": " + shown + " is not a colour; expected #rrggbb or [red, green, blue]";
  if (key == "blend") return key + ": " + shown + " is not add or subtract";
  if (key == "curve.coefficients") return key + ": " + shown + " is not a list of numbers";
  return key + ": " + shown + " is not a number";
}

/* The loader's message for a value it read and refused, without the
 * place in a text the user never saw; or, for a field that is not a value
 * at all, plain words. */
std::string why_refused(const SCENE_ERROR &error, const std::string &key, const std::string &typed) {
  const std::string place = "box:" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": ";
  const std::string ours = "source 1: ";
  std::string what = error.message;
  if (what.compare(0, place.size(), place) == 0) what.erase(0, place.size());
  if (what.compare(0, ours.size(), ours) == 0) return what.substr(ours.size());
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
  SCENE_ERROR error;
  /* Each changed field on its own among the source's own values: the
   * first that the loader refuses is the one to mark. */
  for (size_t i = 0; i < keys.size() && i < values.size(); i++) {
    if (values[i] == start[i]) continue;
    std::vector<std::string> one = start;
    one[i] = values[i];
    const std::string text = box_table(was.shape, keys, one);
    SCENE_DOCUMENT box;
    if (scene_document_load(&box, "box", text.data(), text.size(), &error) != 0) {
      *bad_field = static_cast<int>(i);
      return why_refused(error, keys[i], values[i]);
    }
    if (box.sources.size() != 1) {
      *bad_field = static_cast<int>(i);
      return keys[i] + ": the field holds more than its value";
    }
  }
  const std::string text = box_table(was.shape, keys, values);
  SCENE_DOCUMENT box;
  if (scene_document_load(&box, "box", text.data(), text.size(), &error) != 0 || box.sources.size() != 1)
    return "the fields do not make a source together"; /* each was good alone: no key depends on another */
  *now = box.sources[0];
  now->origin = was.origin;
  return "";
}

/* text in lines of at most columns characters, cut at spaces. */
static std::vector<std::string> wrapped(const std::string &text, size_t columns) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (rest.size() > columns) {
    size_t cut = rest.rfind(' ', columns);
    if (cut == std::string::npos || cut == 0) cut = columns;
    lines.push_back(rest.substr(0, cut));
    rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
  }
  if (!rest.empty()) lines.push_back(rest);
  return lines;
}

bool run_source_box(const SCENE_SOURCE &source, int index, int count, std::vector<std::string> *values,
                    const std::string &problem, int bad_field) {
  const std::vector<std::string> keys = source_box_keys(source.shape);
  const std::vector<std::string> start = values->size() == keys.size() ? *values : source_box_values(source);
  std::vector<std::vector<char>> fields(keys.size());
  std::vector<std::string> problem_lines =
      wrapped(problem, static_cast<size_t>((BOX_WIDTH - 2 * BOX_PADDING) / text_length(font, "M")));
  const int problem_height = static_cast<int>(problem_lines.size()) * BOX_ROW;
  const int height = BOX_TOP + BOX_ROW * static_cast<int>(keys.size()) + problem_height + BOX_BOTTOM;
  const int x0 = (SCREEN_W - BOX_WIDTH) / 2 > 0 ? (SCREEN_W - BOX_WIDTH) / 2 : 0;
  const int y0 = (SCREEN_H - height) / 2 > 0 ? (SCREEN_H - height) / 2 : 0;
  const int fg = makecol(255, 255, 255), bg = makecol(30, 30, 50), field_bg = makecol(0, 0, 0);
  const int bad_bg = makecol(120, 0, 0), problem_fg = makecol(255, 200, 120);
  char title[80];
  snprintf(title, sizeof title, "source %d of %d: %s", index + 1, count, scene_shape_name(source.shape));

  std::vector<DIALOG> dialog;
  dialog.push_back({d_shadow_box_proc, x0, y0, BOX_WIDTH, height, fg, bg, 0, 0, 0, 0, nullptr, nullptr, nullptr});
  dialog.push_back({d_text_proc, x0 + BOX_PADDING, y0 + BOX_PADDING, BOX_WIDTH - 2 * BOX_PADDING, TEXT_HEIGHT, fg, bg,
                    0, 0, 0, 0, title, nullptr, nullptr});
  const int first_field = static_cast<int>(dialog.size()) + 1;
  for (size_t i = 0; i < keys.size(); i++) {
    const size_t characters = start[i].size() + FIELD_ROOM;
    fields[i].assign((characters + 1) * CHARACTER_BYTES, '\0');
    memcpy(fields[i].data(), start[i].data(), start[i].size());
    const int y = y0 + BOX_FIRST_ROW + BOX_ROW * static_cast<int>(i);
    dialog.push_back({d_text_proc, x0 + BOX_PADDING, y + LABEL_DROP, LABEL_WIDTH, TEXT_HEIGHT, fg, bg, 0, 0, 0, 0,
                      const_cast<char *>(keys[i].c_str()), nullptr, nullptr});
    /* D_EXIT: Enter in a field closes the box as OK does. */
    const int field_x = x0 + BOX_PADDING + LABEL_WIDTH + 2;
    dialog.push_back({d_edit_proc, field_x, y, x0 + BOX_WIDTH - BOX_PADDING - field_x, FIELD_HEIGHT, fg,
                      static_cast<int>(i) == bad_field ? bad_bg : field_bg, 0, D_EXIT, static_cast<int>(characters),
                      static_cast<int>(start[i].size()), fields[i].data(), nullptr, nullptr});
  }
  /* Why the last OK was refused, under the fields. */
  for (size_t i = 0; i < problem_lines.size(); i++) {
    const int y = y0 + BOX_FIRST_ROW + BOX_ROW * static_cast<int>(keys.size() + i) + LABEL_DROP;
    dialog.push_back({d_text_proc, x0 + BOX_PADDING, y, BOX_WIDTH - 2 * BOX_PADDING, TEXT_HEIGHT, problem_fg, bg, 0, 0,
                      0, 0, &problem_lines[i][0], nullptr, nullptr});
  }
  const int buttons_y = y0 + height - BUTTON_HEIGHT - BOX_PADDING, ok = static_cast<int>(dialog.size());
  const int last_field = first_field + 2 * (static_cast<int>(keys.size()) - 1);
  static char ok_text[] = "OK", cancel_text[] = "Cancel";
  const int cancel_x = x0 + BOX_WIDTH - BOX_PADDING - BUTTON_WIDTH, ok_x = cancel_x - BOX_PADDING - BUTTON_WIDTH;
  dialog.push_back({d_button_proc, ok_x, buttons_y, BUTTON_WIDTH, BUTTON_HEIGHT, fg, bg, 0, D_EXIT, 0, 0, ok_text,
                    nullptr, nullptr});
  /* Escape is the Cancel button's key. */
  dialog.push_back({d_button_proc, cancel_x, buttons_y, BUTTON_WIDTH, BUTTON_HEIGHT, fg, bg, ESCAPE_CHARACTER, D_EXIT,
                    0, 0, cancel_text, nullptr, nullptr});
  dialog.push_back({nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr});

  /* The dialog reads the library's own key buffer. */
  input_queue_pause(true);
  clear_keybuf();
  const int focus = keys.empty() ? -1 : bad_field >= 0 ? first_field + 2 * bad_field : first_field;
  const int chosen = do_dialog(dialog.data(), focus);
  input_queue_pause(false);
  /* OK, or Enter in a field (which closes the dialog on that field). */
  const bool accepted = chosen == ok || (chosen >= first_field && chosen <= last_field);
  if (!accepted) return false;
  values->clear();
  for (size_t i = 0; i < keys.size(); i++) values->push_back(fields[i].data());
  return true;
}
