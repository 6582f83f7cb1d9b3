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

#include "box_font.h"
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

/* The box's layout, in pixels at scale 1: a title, a row for each key (its
 * name, then its field), and the buttons at the bottom right. A window
 * narrower than the box gets a box as wide as it, its title on as many
 * lines as it takes. */
struct BOX_LAYOUT {
  int width = 400, padding = 8, first_row = 28, row = 16, title_line = 10;
  int top = 48, bottom = 28; /* above the first row's space, below the last */
  int text_height = 8, field_height = 14, label_width = 150, label_drop = 4;
  int button_width = 80, button_height = 16;
  int pick_width = 48; /* the colour field's button, at its right */
};

/* The layout at the text's scale: every length as many times as long. */
BOX_LAYOUT box_layout(int scale) {
  BOX_LAYOUT l;
  for (int *length : {&l.width, &l.padding, &l.first_row, &l.row, &l.title_line, &l.top, &l.bottom, &l.text_height,
                      &l.field_height, &l.label_width, &l.label_drop, &l.button_width, &l.button_height, &l.pick_width})
    *length *= scale;
  return l;
}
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
  const BOX_FONT box_font;
  const BOX_LAYOUT layout = box_layout(box_font.scale());
  std::vector<std::string> start = *values;
  start.resize(keys.size());
  std::vector<std::vector<char>> fields(keys.size());
  const int box_width = std::min(layout.width, SCREEN_W);
  const size_t columns = static_cast<size_t>(std::max(1, (box_width - 2 * layout.padding) / text_length(font, "M")));
  std::vector<std::string> title_lines = wrap_text(title, columns), problem_lines = wrap_text(problem, columns);
  const int title_extra = layout.title_line * std::max(0, static_cast<int>(title_lines.size()) - 1);
  const int problem_height = static_cast<int>(problem_lines.size()) * layout.row;
  const int height =
      layout.top + title_extra + layout.row * static_cast<int>(keys.size()) + problem_height + layout.bottom;
  const int x0 = (SCREEN_W - box_width) / 2 > 0 ? (SCREEN_W - box_width) / 2 : 0;
  const int y0 = (SCREEN_H - height) / 2 > 0 ? (SCREEN_H - height) / 2 : 0;
  const int first_row = y0 + layout.first_row + title_extra;
  const int fg = makecol(255, 255, 255), bg = makecol(30, 30, 50), field_bg = makecol(0, 0, 0);
  const int bad_bg = makecol(120, 0, 0), problem_fg = makecol(255, 200, 120);

  std::vector<DIALOG> dialog;
  dialog.push_back({d_shadow_box_proc, x0, y0, box_width, height, fg, bg, 0, 0, 0, 0, nullptr, nullptr, nullptr});
  for (size_t i = 0; i < title_lines.size(); i++)
    dialog.push_back({d_text_proc, x0 + layout.padding, y0 + layout.padding + layout.title_line * static_cast<int>(i),
                      box_width - 2 * layout.padding, layout.text_height, fg, bg, 0, 0, 0, 0, &title_lines[i][0],
                      nullptr, nullptr});
  for (size_t i = 0; i < keys.size(); i++) {
    const size_t characters = start[i].size() + FIELD_ROOM;
    fields[i].assign((characters + 1) * CHARACTER_BYTES, '\0');
    memcpy(fields[i].data(), start[i].data(), start[i].size());
    const int y = first_row + layout.row * static_cast<int>(i);
    dialog.push_back({d_text_proc, x0 + layout.padding, y + layout.label_drop, layout.label_width, layout.text_height,
                      fg, bg, 0, 0, 0, 0, const_cast<char *>(keys[i].c_str()), nullptr, nullptr});
    /* D_EXIT: Enter in a field closes the box as OK does. */
    const int field_x = x0 + layout.padding + layout.label_width + 2, field_end = x0 + box_width - layout.padding;
    const bool colour = static_cast<int>(i) == colour_field;
    dialog.push_back({d_edit_proc, field_x, y, field_end - field_x - (colour ? layout.pick_width + 4 : 0),
                      layout.field_height, fg, static_cast<int>(i) == bad_field ? bad_bg : field_bg, 0, D_EXIT,
                      static_cast<int>(characters), static_cast<int>(start[i].size()), fields[i].data(), nullptr,
                      nullptr});
    /* Its field's object is known once the vector stops growing. */
    if (colour)
      dialog.push_back({pick_proc, field_end - layout.pick_width, y, layout.pick_width, layout.field_height, fg, bg, 0,
                        0, 0, 0, nullptr, nullptr, nullptr});
  }
  /* Why the last OK was refused, under the fields. */
  for (size_t i = 0; i < problem_lines.size(); i++) {
    const int y = first_row + layout.row * static_cast<int>(keys.size() + i) + layout.label_drop;
    dialog.push_back({d_text_proc, x0 + layout.padding, y, box_width - 2 * layout.padding, layout.text_height,
                      problem_fg, bg, 0, 0, 0, 0, &problem_lines[i][0], nullptr, nullptr});
  }
  const int buttons_y = y0 + height - layout.button_height - layout.padding, ok = static_cast<int>(dialog.size());
  static char ok_text[] = "OK", cancel_text[] = "Cancel";
  const int cancel_x = x0 + box_width - layout.padding - layout.button_width,
            ok_x = cancel_x - layout.padding - layout.button_width;
  dialog.push_back({d_button_proc, ok_x, buttons_y, layout.button_width, layout.button_height, fg, bg, 0, D_EXIT, 0, 0,
                    ok_text, nullptr, nullptr});
  /* Escape is the Cancel button's key. */
  dialog.push_back({d_button_proc, cancel_x, buttons_y, layout.button_width, layout.button_height, fg, bg,
                    ESCAPE_CHARACTER, D_EXIT, 0, 0, cancel_text, nullptr, nullptr});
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
