/*
 * The colour picker: library dialog objects of its own (the area, the hue
 * bar, the swatches, the hex field that follows what is typed) around two
 * bitmaps the engine draws. The colour picked is the pixel clicked, read
 * back from the engine's bitmap: what is seen is what is taken.
 */
#include "colour_picker.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "box_font.h"
#include "colour_text.h"
#include "dialog_run.h"

namespace {

/* The layout, in pixels at scale 1: the area above the hue bar at the
 * left, the swatches and the hex field at the right, the buttons at the
 * bottom. The area and the bar take presses edge_grab past their edges,
 * as the edge's pixel: a press near a corner takes exactly white, black
 * or the pure hue. */
struct PICKER_LAYOUT {
  int area_width = 241, area_height = 161; /* 6k + 1 wide: each of the bar's hues at a column */
  int bar_height = 16, gap = 8, title_height = 24;
  int side_width = 72, swatch_height = 32, text_height = 8, field_height = 14;
  int button_width = 80, button_height = 16;
  int edge_grab = 4;
  int width() const { return gap + area_width + gap + side_width + gap; }
  int height() const { return title_height + area_height + gap + bar_height + gap + button_height + gap; }
};

/* The layout at the text's scale: the area's and the bar's pixels as many
 * more (their first and last columns where they were), every other length
 * as many times as long. */
PICKER_LAYOUT picker_layout(int scale) {
  PICKER_LAYOUT l;
  l.area_width = (l.area_width - 1) * scale + 1;
  l.area_height = (l.area_height - 1) * scale + 1;
  for (int *length : {&l.bar_height, &l.gap, &l.title_height, &l.side_width, &l.swatch_height, &l.text_height,
                      &l.field_height, &l.button_width, &l.button_height, &l.edge_grab})
    *length *= scale;
  return l;
}

const int HEX_CHARACTERS = 16;
const int ESCAPE_CHARACTER = 27;

/* The six hues of the bar, then red again to close it. */
const int HUES[7][3] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
                        {0, 0, 255}, {255, 0, 255}, {255, 0, 0}};

}  // namespace

int colour_picker_hue_list(GRADIENT_LIST *list, int width) {
  const int step = (width - 1) / 6;
  for (int k = 0; k < 7; k++)
    if (gradient_list_add(list, SHAPE_VLINE, BLEND_ADD, 1.0f, 1.0f, k * step, 0, HUES[k][0], HUES[k][1], HUES[k][2],
                          step, nullptr) != 0)
      return -1;
  return 0;
}

int colour_picker_area_list(GRADIENT_LIST *list, int r, int g, int b, int width, int height) {
  /* Across: white fading out as the hue comes in, their weights summing
   * to one in every column; down: the same amount taken from every channel. */
  if (gradient_list_add(list, SHAPE_VLINE, BLEND_ADD, 1.0f, 1.0f, 0, 0, 255, 255, 255, width - 1, nullptr) != 0 ||
      gradient_list_add(list, SHAPE_VLINE, BLEND_ADD, 1.0f, 1.0f, width - 1, 0, r, g, b, width - 1, nullptr) != 0 ||
      gradient_list_add(list, SHAPE_HLINE, BLEND_SUBTRACT, 1.0f, 1.0f, 0, height - 1, 255, 255, 255, height - 1,
                        nullptr) != 0)
    return -1;
  return 0;
}

namespace {

/* What the picker's objects share. */
struct PICKER {
  PICKER_LAYOUT layout;
  BITMAP *area = nullptr, *bar = nullptr;
  int old_colour[3] = {0, 0, 0}, colour[3] = {0, 0, 0};
  int area_x = 0, area_y = 0; /* the pixel of the area last picked */
  int bar_x = 0;              /* and of the hue bar */
  std::vector<char> hex;
  DIALOG *area_object = nullptr, *new_swatch = nullptr, *hex_field = nullptr;
};

/* The engine's picture of a list into bitmap. */
void draw_list(BITMAP *bitmap, GRADIENT_LIST *list, int status) {
  if (status == 0)
    gradient_render(bitmap, list);
  else
    clear_to_color(bitmap, makecol(0, 0, 0));
  gradient_list_clear(list);
}

void draw_area(PICKER *picker, const int hue[3]) {
  GRADIENT_LIST list;
  gradient_list_init(&list);
  draw_list(picker->area, &list,
            colour_picker_area_list(&list, hue[0], hue[1], hue[2], picker->area->w, picker->area->h));
}

void set_colour(PICKER *picker, int pixel) {
  picker->colour[0] = getr32(pixel);
  picker->colour[1] = getg32(pixel);
  picker->colour[2] = getb32(pixel);
  const std::string text = colour_text(picker->colour[0], picker->colour[1], picker->colour[2]);
  memcpy(picker->hex.data(), text.c_str(), text.size() + 1);
  picker->hex_field->d2 = static_cast<int>(text.size());
}

/* Where the marks start for a colour: its hue on the bar, and the place
 * in that hue's area whose lightest and darkest channels are the
 * colour's (the area's rows take 255 t from every channel, its columns
 * mix white and the hue in s to 1 - s). */
void start_marks(PICKER *picker, const int rgb[3]) {
  const int most = *std::max_element(rgb, rgb + 3), least = *std::min_element(rgb, rgb + 3);
  const int width = picker->area->w, height = picker->area->h, step = (width - 1) / 6;
  double hue = 0; /* in sixths of the circle */
  if (most > least) {
    const double span = most - least;
    if (most == rgb[0])
      hue = (rgb[1] - rgb[2]) / span;
    else if (most == rgb[1])
      hue = 2 + (rgb[2] - rgb[0]) / span;
    else
      hue = 4 + (rgb[0] - rgb[1]) / span;
    if (hue < 0) hue += 6;
  }
  picker->bar_x = std::min(width - 1, static_cast<int>(hue * step + 0.5));
  picker->area_x = (most - least) * (width - 1) / 255;
  picker->area_y = (255 - most) * (height - 1) / 255;
}

/* A mark at (x, y), light on dark. */
void mark(BITMAP *target, int x, int y) {
  circle(target, x, y, 4, makecol(0, 0, 0));
  circle(target, x, y, 3, makecol(255, 255, 255));
}

/* The area or the bar: the engine's bitmap and a mark; a press, and a drag
 * while it lasts, picks the pixel under the pointer. */
int picture_proc(int msg, DIALOG *d, int, bool is_bar) {
  auto *picker = static_cast<PICKER *>(d->dp);
  BITMAP *bitmap = is_bar ? picker->bar : picker->area;
  /* The object reaches edge_grab past the bitmap on every side. */
  const int left = d->x + picker->layout.edge_grab, top = d->y + picker->layout.edge_grab;
  if (msg == MSG_DRAW) {
    BITMAP *target = gui_get_screen();
    rectfill(target, d->x, d->y, d->x + d->w - 1, d->y + d->h - 1, d->bg);
    set_clip_rect(target, left, top, left + bitmap->w - 1, top + bitmap->h - 1);
    blit(bitmap, target, 0, 0, left, top, bitmap->w, bitmap->h);
    if (is_bar)
      mark(target, left + picker->bar_x, top + bitmap->h / 2);
    else
      mark(target, left + picker->area_x, top + picker->area_y);
    set_clip_rect(target, 0, 0, target->w - 1, target->h - 1);
    return D_O_K;
  }
  if (msg != MSG_CLICK) return D_O_K;
  int last_x = -1, last_y = -1;
  while (gui_mouse_b()) {
    const int x = std::max(0, std::min(gui_mouse_x() - left, bitmap->w - 1));
    const int y = std::max(0, std::min(gui_mouse_y() - top, bitmap->h - 1));
    if (x != last_x || y != last_y) {
      if (is_bar) {
        picker->bar_x = x;
        const int hue = getpixel(picker->bar, x, bitmap->h / 2);
        const int rgb[3] = {getr32(hue), getg32(hue), getb32(hue)};
        draw_area(picker, rgb);
        object_message(picker->area_object, MSG_DRAW, 0);
      } else {
        picker->area_x = x;
        picker->area_y = y;
      }
      set_colour(picker, getpixel(picker->area, picker->area_x, picker->area_y));
      object_message(d, MSG_DRAW, 0);
      object_message(picker->new_swatch, MSG_DRAW, 0);
      object_message(picker->hex_field, MSG_DRAW, 0);
      last_x = x;
      last_y = y;
    }
    rest(1);
  }
  return D_O_K;
}

int area_proc(int msg, DIALOG *d, int c) { return picture_proc(msg, d, c, false); }
int bar_proc(int msg, DIALOG *d, int c) { return picture_proc(msg, d, c, true); }

/* A swatch of the colour dp points at (three ints). */
int swatch_proc(int msg, DIALOG *d, int) {
  if (msg != MSG_DRAW) return D_O_K;
  const int *rgb = static_cast<const int *>(d->dp);
  rectfill(gui_get_screen(), d->x, d->y, d->x + d->w - 1, d->y + d->h - 1, makecol(rgb[0], rgb[1], rgb[2]));
  rect(gui_get_screen(), d->x, d->y, d->x + d->w - 1, d->y + d->h - 1, d->fg);
  return D_O_K;
}

/* The hex field (dp its text, dp2 the picker): text typed that makes a
 * colour becomes the new one. */
int hex_proc(int msg, DIALOG *d, int c) {
  const int result = d_edit_proc(msg, d, c);
  auto *picker = static_cast<PICKER *>(d->dp2);
  int r, g, b;
  if ((msg == MSG_CHAR || msg == MSG_UCHAR) && colour_from_text(static_cast<const char *>(d->dp), &r, &g, &b)) {
    picker->colour[0] = r;
    picker->colour[1] = g;
    picker->colour[2] = b;
    object_message(picker->new_swatch, MSG_DRAW, 0);
  }
  return result;
}

}  // namespace

bool run_colour_picker(int *r, int *g, int *b) {
  const BOX_FONT box_font;
  PICKER picker;
  picker.layout = picker_layout(box_font.scale());
  const PICKER_LAYOUT &l = picker.layout;
  picker.area = create_bitmap_ex(32, l.area_width, l.area_height);
  picker.bar = create_bitmap_ex(32, l.area_width, l.bar_height);
  if (!picker.area || !picker.bar) {
    if (picker.area) destroy_bitmap(picker.area);
    if (picker.bar) destroy_bitmap(picker.bar);
    return false;
  }
  const int start[3] = {*r, *g, *b};
  std::copy(start, start + 3, picker.old_colour);
  std::copy(start, start + 3, picker.colour);
  GRADIENT_LIST list;
  gradient_list_init(&list);
  draw_list(picker.bar, &list, colour_picker_hue_list(&list, l.area_width));
  start_marks(&picker, start);
  const int hue = getpixel(picker.bar, picker.bar_x, l.bar_height / 2);
  const int hue_rgb[3] = {getr32(hue), getg32(hue), getb32(hue)};
  draw_area(&picker, hue_rgb);
  picker.hex.assign(HEX_CHARACTERS * 4 + 1, '\0');
  const std::string text = colour_text(*r, *g, *b);
  memcpy(picker.hex.data(), text.c_str(), text.size());

  const int x0 = std::max(0, (SCREEN_W - l.width()) / 2), y0 = std::max(0, (SCREEN_H - l.height()) / 2);
  const int fg = makecol(255, 255, 255), bg = makecol(30, 30, 50);
  const int side_x = x0 + l.gap + l.area_width + l.gap, area_y = y0 + l.title_height;
  const int bar_y = area_y + l.area_height + l.gap, buttons_y = y0 + l.height() - l.gap - l.button_height;
  static char title[] = "colour: pick in the area or hue bar", old_text[] = "old", new_text[] = "new";
  static char ok_text[] = "OK", cancel_text[] = "Cancel";
  std::vector<DIALOG> dialog = {
      {d_shadow_box_proc, x0, y0, l.width(), l.height(), fg, bg, 0, 0, 0, 0, nullptr, nullptr, nullptr},
      {d_text_proc, x0 + l.gap, y0 + l.gap, l.width() - 2 * l.gap, l.text_height, fg, bg, 0, 0, 0, 0, title, nullptr,
       nullptr},
      {area_proc, x0 + l.gap - l.edge_grab, area_y - l.edge_grab, l.area_width + 2 * l.edge_grab,
       l.area_height + 2 * l.edge_grab, fg, bg, 0, 0, 0, 0, &picker, nullptr, nullptr},
      {bar_proc, x0 + l.gap - l.edge_grab, bar_y - l.edge_grab, l.area_width + 2 * l.edge_grab,
       l.bar_height + 2 * l.edge_grab, fg, bg, 0, 0, 0, 0, &picker, nullptr, nullptr},
      {d_text_proc, side_x, area_y, l.side_width, l.text_height, fg, bg, 0, 0, 0, 0, old_text, nullptr, nullptr},
      {swatch_proc, side_x, area_y + l.gap + l.gap / 2, l.side_width, l.swatch_height, fg, bg, 0, 0, 0, 0,
       picker.old_colour, nullptr, nullptr},
      {d_text_proc, side_x, area_y + 2 * l.swatch_height, l.side_width, l.text_height, fg, bg, 0, 0, 0, 0, new_text,
       nullptr, nullptr},
      {swatch_proc, side_x, area_y + 2 * l.swatch_height + l.gap + l.gap / 2, l.side_width, l.swatch_height, fg, bg, 0,
       0, 0, 0, picker.colour, nullptr, nullptr},
      /* D_EXIT: Enter in the field is OK. */
      {hex_proc, side_x, area_y + 4 * l.swatch_height, l.side_width, l.field_height, fg, makecol(0, 0, 0), 0, D_EXIT,
       HEX_CHARACTERS, static_cast<int>(text.size()), picker.hex.data(), &picker, nullptr},
      {d_button_proc, x0 + l.width() - 2 * (l.gap + l.button_width), buttons_y, l.button_width, l.button_height, fg, bg,
       0, D_EXIT, 0, 0, ok_text, nullptr, nullptr},
      {d_button_proc, x0 + l.width() - l.gap - l.button_width, buttons_y, l.button_width, l.button_height, fg, bg,
       ESCAPE_CHARACTER, D_EXIT, 0, 0, cancel_text, nullptr, nullptr},
      {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr}};
  const int area = 2, new_swatch = 7, hex = 8, ok = 9;
  picker.area_object = &dialog[area];
  picker.new_swatch = &dialog[new_swatch];
  picker.hex_field = &dialog[hex];
  clear_keybuf();
  const int chosen = run_dialog(dialog.data(), hex, true);
  destroy_bitmap(picker.area);
  destroy_bitmap(picker.bar);
  /* OK or Enter in the hex field: the new swatch's colour, the last one
   * picked or typed whole. */
  if (chosen != ok && chosen != hex) return false;
  *r = picker.colour[0];
  *g = picker.colour[1];
  *b = picker.colour[2];
  return true;
}
