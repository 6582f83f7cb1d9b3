/*
 * The box of fields: the library's dialog objects (d_text_proc labels,
 * d_edit_proc fields, d_button_proc buttons) in the middle of the screen,
 * run as the library's do_dialog runs them (run_dialog), reading its own
 * key buffer and the mouse: the input queue is paused meanwhile, so
 * nothing given to the box reaches the picture.
 */
#include "fields_box.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>

#include "colour_picker.h"
#include "colour_text.h"
#include "dialog_run.h"
#include "input_queue.h"
#include "view_text.h"

namespace {

/* A field holds its value and this many characters more, however long the
 * value (a curve's coefficients written out in full run to hundreds). */
const size_t FIELD_ROOM = 255;
/* Bytes a character may take in the library's text encoding (UTF-8). */
const size_t CHARACTER_BYTES = 4;

/* The box's layout, in pixels: a title, a row for each key (its name, then
 * its field), and the buttons at the bottom right. A window narrower than
 * BOX_WIDTH gets a box as wide as it, its title on as many lines as it
 * takes. */
const int BOX_WIDTH = 400, BOX_PADDING = 8, BOX_FIRST_ROW = 28, BOX_ROW = 16, TITLE_LINE = 10;
const int BOX_TOP = 48, BOX_BOTTOM = 28; /* above the first row's space, below the last */
const int TEXT_HEIGHT = 8, FIELD_HEIGHT = 14, LABEL_WIDTH = 150, LABEL_DROP = 4;
const int BUTTON_WIDTH = 80, BUTTON_HEIGHT = 16;
const int PICK_WIDTH = 48; /* the colour field's button, at its right */
const int ESCAPE_CHARACTER = 27;

/* The colour field's button: a swatch of the colour the field holds and
 * "pick"; a click opens the colour picker, whose OK writes the colour
 * into the field as #rrggbb. dp is the field's object. */
int pick_proc(int msg, DIALOG *d, int) {
  DIALOG *field = static_cast<DIALOG *>(d->dp);
  if (msg == MSG_DRAW) {
    BITMAP *target = gui_get_screen();
    int r = 0, g = 0, b = 0;
    const bool shown = colour_from_text(static_cast<const char *>(field->dp), &r, &g, &b);
    rectfill(target, d->x, d->y, d->x + d->w - 1, d->y + d->h - 1, d->bg);
    rect(target, d->x, d->y, d->x + d->w - 1, d->y + d->h - 1, d->fg);
    if (shown) rectfill(target, d->x + 2, d->y + 2, d->x + d->h - 3, d->y + d->h - 3, makecol(r, g, b));
    gui_textout_ex(target, "pick", d->x + d->h, d->y + (d->h - text_height(font)) / 2, d->fg, -1, 0);
    return D_O_K;
  }
  if (msg == MSG_WANTFOCUS) return D_WANTFOCUS;
  /* A click, or enter or space while it has the focus. */
  if (msg != MSG_CLICK && msg != MSG_KEY) return D_O_K;
  while (gui_mouse_b()) rest(1);
  int r = 0, g = 0, b = 0;
  colour_from_text(static_cast<const char *>(field->dp), &r, &g, &b); /* else from black */
  if (run_colour_picker(&r, &g, &b)) {
    const std::string text = colour_text(r, g, b);
    if (text.size() <= static_cast<size_t>(field->d1)) {
      memcpy(field->dp, text.c_str(), text.size() + 1);
      field->d2 = static_cast<int>(text.size());
    }
  }
  return D_REDRAW;
}

}  // namespace

bool run_fields_box(const std::string &title, const std::vector<std::string> &keys, std::vector<std::string> *values,
                    const std::string &problem, int bad_field, int colour_field) {
  std::vector<std::string> start = *values;
  start.resize(keys.size());
  std::vector<std::vector<char>> fields(keys.size());
  const int box_width = std::min(BOX_WIDTH, SCREEN_W);
  const size_t columns = static_cast<size_t>(std::max(1, (box_width - 2 * BOX_PADDING) / text_length(font, "M")));
  std::vector<std::string> title_lines = wrap_text(title, columns), problem_lines = wrap_text(problem, columns);
  const int title_extra = TITLE_LINE * std::max(0, static_cast<int>(title_lines.size()) - 1);
  const int problem_height = static_cast<int>(problem_lines.size()) * BOX_ROW;
  const int height = BOX_TOP + title_extra + BOX_ROW * static_cast<int>(keys.size()) + problem_height + BOX_BOTTOM;
  const int x0 = (SCREEN_W - box_width) / 2 > 0 ? (SCREEN_W - box_width) / 2 : 0;
  const int y0 = (SCREEN_H - height) / 2 > 0 ? (SCREEN_H - height) / 2 : 0;
  const int first_row = y0 + BOX_FIRST_ROW + title_extra;
  const int fg = makecol(255, 255, 255), bg = makecol(30, 30, 50), field_bg = makecol(0, 0, 0);
  const int bad_bg = makecol(120, 0, 0), problem_fg = makecol(255, 200, 120);

  std::vector<DIALOG> dialog;
  dialog.push_back({d_shadow_box_proc, x0, y0, box_width, height, fg, bg, 0, 0, 0, 0, nullptr, nullptr, nullptr});
  for (size_t i = 0; i < title_lines.size(); i++)
    dialog.push_back({d_text_proc, x0 + BOX_PADDING, y0 + BOX_PADDING + TITLE_LINE * static_cast<int>(i),
                      box_width - 2 * BOX_PADDING, TEXT_HEIGHT, fg, bg, 0, 0, 0, 0, &title_lines[i][0], nullptr,
                      nullptr});
  for (size_t i = 0; i < keys.size(); i++) {
    const size_t characters = start[i].size() + FIELD_ROOM;
    fields[i].assign((characters + 1) * CHARACTER_BYTES, '\0');
    memcpy(fields[i].data(), start[i].data(), start[i].size());
    const int y = first_row + BOX_ROW * static_cast<int>(i);
    dialog.push_back({d_text_proc, x0 + BOX_PADDING, y + LABEL_DROP, LABEL_WIDTH, TEXT_HEIGHT, fg, bg, 0, 0, 0, 0,
                      const_cast<char *>(keys[i].c_str()), nullptr, nullptr});
    /* D_EXIT: Enter in a field closes the box as OK does. */
    const int field_x = x0 + BOX_PADDING + LABEL_WIDTH + 2, field_end = x0 + box_width - BOX_PADDING;
    const bool colour = static_cast<int>(i) == colour_field;
    dialog.push_back({d_edit_proc, field_x, y, field_end - field_x - (colour ? PICK_WIDTH + 4 : 0), FIELD_HEIGHT, fg,
                      static_cast<int>(i) == bad_field ? bad_bg : field_bg, 0, D_EXIT, static_cast<int>(characters),
                      static_cast<int>(start[i].size()), fields[i].data(), nullptr, nullptr});
    /* Its field's object is known once the vector stops growing. */
    if (colour)
      dialog.push_back({pick_proc, field_end - PICK_WIDTH, y, PICK_WIDTH, FIELD_HEIGHT, fg, bg, 0, 0, 0, 0, nullptr,
                        nullptr, nullptr});
  }
  /* Why the last OK was refused, under the fields. */
  for (size_t i = 0; i < problem_lines.size(); i++) {
    const int y = first_row + BOX_ROW * static_cast<int>(keys.size() + i) + LABEL_DROP;
    dialog.push_back({d_text_proc, x0 + BOX_PADDING, y, box_width - 2 * BOX_PADDING, TEXT_HEIGHT, problem_fg, bg, 0, 0,
                      0, 0, &problem_lines[i][0], nullptr, nullptr});
  }
  const int buttons_y = y0 + height - BUTTON_HEIGHT - BOX_PADDING, ok = static_cast<int>(dialog.size());
  static char ok_text[] = "OK", cancel_text[] = "Cancel";
  const int cancel_x = x0 + box_width - BOX_PADDING - BUTTON_WIDTH, ok_x = cancel_x - BOX_PADDING - BUTTON_WIDTH;
  dialog.push_back({d_button_proc, ok_x, buttons_y, BUTTON_WIDTH, BUTTON_HEIGHT, fg, bg, 0, D_EXIT, 0, 0, ok_text,
                    nullptr, nullptr});
  /* Escape is the Cancel button's key. */
  dialog.push_back({d_button_proc, cancel_x, buttons_y, BUTTON_WIDTH, BUTTON_HEIGHT, fg, bg, ESCAPE_CHARACTER, D_EXIT,
                    0, 0, cancel_text, nullptr, nullptr});
  dialog.push_back({nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr});
  /* The objects of the fields, each after its label. */
  std::vector<int> field_objects;
  for (size_t k = 0; dialog[k].proc; k++)
    if (dialog[k].proc == d_edit_proc) field_objects.push_back(static_cast<int>(k));
  for (size_t k = 1; dialog[k].proc; k++)
    if (dialog[k].proc == pick_proc) dialog[k].dp = &dialog[k - 1];

  /* The dialog reads the library's own key buffer. */
  input_queue_pause(true);
  clear_keybuf();
  const int focus = keys.empty() ? -1 : field_objects[static_cast<size_t>(bad_field >= 0 ? bad_field : 0)];
  const int chosen = run_dialog(dialog.data(), focus);
  input_queue_pause(false);
  /* OK, or Enter in a field (which closes the dialog on that field). */
  const bool accepted =
      chosen == ok || std::find(field_objects.begin(), field_objects.end(), chosen) != field_objects.end();
  if (!accepted) return false;
  values->clear();
  for (size_t i = 0; i < keys.size(); i++) values->push_back(fields[i].data());
  return true;
}
