/*
 * The mouse, one event at a time, turned into the editor's gestures
 * (edit/gestures.h) in the picture's coordinates: the left button, the
 * wheel (with ctrl, zoom), the list of sources, the eyedropper's click,
 * and panning with the middle button or space and the left, which is the
 * window's own.
 */
#include <allegro.h>

#include <algorithm>

#include "context_menu.h"
#include "gestures.h"
#include "key_names.h"
#include "popup_menu.h"
#include "source_list.h"
#include "timeline_strip.h"
#include "view_input.h"
#include "x11_window.h"

/* The middle button held down, or the left one pressed with space held,
 * drags the picture like a map: the pixel under the pointer stays under
 * it. */
static void pan_by_mouse(VIEW_WINDOW *window, VIEW_POINTER *drag, const MOUSE_STATE &now, int was,
                         VIEW_REQUEST *request) {
  if (drag->panning && !(now.buttons & drag->pan_button)) drag->panning = false;
  int pressed = now.buttons & ~was & MIDDLE_BUTTON;
  if (!pressed && drag->space_down && !pointer_busy(drag->pointer)) pressed = now.buttons & ~was & LEFT_BUTTON;
  if (pressed && !drag->panning) {
    drag->panning = true;
    drag->pan_button = pressed;
    drag->space_panned = drag->space_panned || pressed == LEFT_BUTTON;
    drag->pan_x = now.x;
    drag->pan_y = now.y;
    drag->pan_left = window->view.left;
    drag->pan_top = window->view.top;
  }
  if (drag->panning && pan_to(window, drag->pan_left - (now.x - drag->pan_x), drag->pan_top - (now.y - drag->pan_y)))
    request->redraw = true;
}

void end_drag(EDIT_SCENE *scene, VIEW_POINTER *drag) { pointer_finish(scene, &drag->pointer); }

/* The eyedropper's click at (x, y) of the window: the picture's pixel
 * there, as drawn (no mark over it), becomes every selected source's
 * colour, as one change. */
static void eyedropper_click(EDIT_SCENE *scene, VIEW_WINDOW *window, int x, int y) {
  window->mode.eyedropper = false;
  BITMAP *picture = window->cache.picture;
  update_picture(scene, window); /* the sources as they are now, not as last shown */
  int64_t px, py;
  view_to_picture(window->view, x, y, &px, &py);
  const bool on_picture = px >= 0 && py >= 0 && px < window->view.picture_width && py < window->view.picture_height;
  if (x < 0 || y < 0 || x >= picture->w || y >= picture->h || !on_picture || window->cache.picture_of != scene) {
    say(window, "no colour taken: click on the picture");
    return;
  }
  const int pixel = getpixel(picture, x, y);
  say(window, take_colour(scene, getr32(pixel), getg32(pixel), getb32(pixel)));
}

/* What the core asks of the window after an event. */
static void follow(EDIT_SCENE *scene, VIEW_WINDOW *window, const POINTER_OUTCOME &outcome, VIEW_REQUEST *request) {
  if (outcome.redraw) request->redraw = true;
  if (!outcome.message.empty()) say(window, outcome.message);
  if (outcome.open_box) open_source_box(scene, window);
}

/* The mouse over the list of sources: the wheel scrolls it; a press and a
 * release on its rows are the core's. */
static void list_mouse(EDIT_SCENE *scene, VIEW_WINDOW *window, VIEW_POINTER *drag, const MOUSE_STATE &now, bool pressed,
                       bool released, int notches, VIEW_REQUEST *request) {
  const LIST_LAYOUT layout = list_layout(window->cache.picture->w, window->cache.picture->h, window->text_scale,
                                         static_cast<int32_t>(scene->document.sources.size()));
  const int32_t count = static_cast<int32_t>(scene->document.sources.size());
  request->redraw = true;
  if (notches != 0)
    window->mode.list_first = std::max(0, std::min(window->mode.list_first - 3 * notches, count - layout.rows));
  const int32_t row = list_row_at(layout, window->mode.list_first, count, now.y);
  const int32_t to = on_list(layout, now.x, now.y) ? row : -1; /* off the list: no move */
  if (pressed) follow(scene, window, list_press(scene, &drag->pointer, row, key_modifiers(now.shifts)), request);
  if (!pressed && !released) list_hover(&drag->pointer, to);
  if (released) follow(scene, window, list_release(scene, &drag->pointer, to), request);
  window->gesture_marks = pointer_marks(drag->pointer);
}

/* Whether row y of the window is the timeline's. */
static bool on_timeline(const VIEW_WINDOW *window, int y) {
  const int top = window->cache.picture->h;
  return y >= top && y < top + timeline_height(window->text_scale);
}

/* The mouse on the timeline: a press, the drag and the release are the
 * core's. */
static void timeline_mouse(EDIT_SCENE *scene, VIEW_WINDOW *window, VIEW_POINTER *drag, const MOUSE_STATE &now,
                           bool pressed, bool released, VIEW_REQUEST *request) {
  const TIMELINE_LAYOUT layout = timeline_layout(window->cache.picture->w, window->text_scale);
  POINTER_OUTCOME outcome = pressed    ? timeline_press(scene, &drag->pointer, layout, now.x)
                            : released ? timeline_release(scene, &drag->pointer, layout, now.x)
                                       : timeline_drag(scene, &drag->pointer, layout, now.x);
  window->gesture_marks = pointer_marks(drag->pointer);
  follow(scene, window, outcome, request);
}

/* The window's canvas for the gestures: the picture, and its zoom. */
static POINTER_CANVAS canvas_of(const VIEW_WINDOW *window) {
  return POINTER_CANVAS{window->view.picture_width, window->view.picture_height, window_pixel(window)};
}

/* Before any press, the pointer's shape says what a press there would do:
 * move a source, drag its radius, or nothing; with the eyedropper, take a
 * colour, anywhere. */
static void show_what_a_press_does(const EDIT_SCENE *scene, const VIEW_WINDOW *window, int64_t x, int64_t y) {
  if (window->mode.eyedropper) {
    set_pointer_shape(POINTER_CROSSHAIR);
    return;
  }
  switch (what_a_press_does(scene, canvas_of(window), x, y)) {
    case PRESS_SELECTS_NOTHING:
      set_pointer_shape(POINTER_ARROW);
      break;
    case PRESS_MOVES:
      set_pointer_shape(POINTER_MOVE);
      break;
    case PRESS_RESIZES:
      set_pointer_shape(POINTER_RESIZE);
      break;
  }
}

/* A right click, on its release: the menu of what fits the place, whose
 * item chosen runs as its key would. */
static void open_menu(EDIT_SCENE *scene, VIEW_WINDOW *window, const MOUSE_STATE &now, int64_t x, int64_t y,
                      VIEW_REQUEST *request) {
  const std::vector<MENU_ITEM> menu = pointer_right(scene, canvas_of(window), x, y);
  /* The selection shows before the menu opens over it. */
  show_scene(scene, window);
  std::vector<std::string> labels;
  for (const MENU_ITEM &item : menu) labels.push_back(item.label);
  const int chosen = popup_menu(labels, now.x, now.y);
  window->cache.dirty_all = true;
  window->mouse_resync = true;
  request->redraw = true;
  if (chosen >= 0) request->chosen = menu[static_cast<size_t>(chosen)].press;
}

void handle_mouse(EDIT_SCENE *scene, VIEW_WINDOW *window, VIEW_POINTER *drag, const INPUT_EVENT &event,
                  VIEW_REQUEST *request) {
  keep_selection_valid(scene);
  const MOUSE_STATE now = event.mouse, was = window->mouse;
  window->mouse = now;
  const bool left_panned = drag->panning && drag->pan_button == LEFT_BUTTON;
  pan_by_mouse(window, drag, now, was.buttons, request);
  /* The left button's pan, its release with it, is the window's alone. */
  if (left_panned || (drag->panning && drag->pan_button == LEFT_BUTTON)) return;
  const bool pressed = (now.buttons & LEFT_BUTTON) && !(was.buttons & LEFT_BUTTON),
             released = !(now.buttons & LEFT_BUTTON) && (was.buttons & LEFT_BUTTON);
  int notches = now.z - was.z;
  /* ctrl+wheel zooms about the pointer, whatever the scene's state. */
  if (notches != 0 && (now.shifts & KB_CTRL_FLAG)) {
    if (view_zoom_about(&window->view, window->cache.picture->w, window->cache.picture->h, window->view.level + notches,
                        now.x, now.y)) {
      say_zoom(window);
      request->redraw = true;
    }
    notches = 0;
  }
  int64_t x, y;
  pointer_on_picture(window, &x, &y);
  if (!(now.buttons & LEFT_BUTTON) && editable(scene)) show_what_a_press_does(scene, window, x, y);
  const bool busy = pointer_busy(drag->pointer);
  const bool right_released = !(now.buttons & RIGHT_BUTTON) && (was.buttons & RIGHT_BUTTON);
  if (!pressed && !released && !right_released && !busy && notches == 0) return;
  if (!editable(scene)) {
    if (pressed || right_released || notches) {
      say(window, NOT_EDITABLE);
      request->redraw = true;
    }
    return;
  }
  window->asked.quit = window->asked.overwrite = window->asked.reload = false;
  if (std::holds_alternative<TIMELINE_GESTURE>(drag->pointer.gesture) ||
      (pressed && !busy && on_timeline(window, now.y))) {
    timeline_mouse(scene, window, drag, now, pressed, released, request);
    return;
  }
  const bool in_list = std::holds_alternative<LIST_GESTURE>(drag->pointer.gesture);
  if (window->mode.list &&
      (in_list || (!busy && on_list(list_layout(window->cache.picture->w, window->cache.picture->h, window->text_scale,
                                                static_cast<int32_t>(scene->document.sources.size())),
                                    now.x, now.y)))) {
    list_mouse(scene, window, drag, now, pressed, released, notches, request);
    return;
  }
  if (right_released && !busy && !window->mode.eyedropper) {
    open_menu(scene, window, now, x, y, request);
    return;
  }
  if (pressed && window->mode.eyedropper) {
    request->redraw = true;
    eyedropper_click(scene, window, now.x, now.y);
    return;
  }
  if (pressed) window->message.clear();
  POINTER_EVENT left;
  left.x = x;
  left.y = y;
  left.mods = key_modifiers(now.shifts);
  left.at = event.at;
  left.pressed = pressed;
  left.released = released;
  left.held = (now.buttons & LEFT_BUTTON) != 0;
  if (pressed || released || busy)
    follow(scene, window, pointer_left(scene, &drag->pointer, canvas_of(window), left), request);
  window->gesture_marks = pointer_marks(drag->pointer);
  if (notches != 0) {
    const POINTER_OUTCOME wheel =
        pointer_wheel(scene, drag->pointer, canvas_of(window), x, y, notches, key_modifiers(now.shifts));
    if ((wheel.pan_x || wheel.pan_y) && pan_to(window, window->view.left + wheel.pan_x * WHEEL_PAN_PIXELS,
                                               window->view.top + wheel.pan_y * WHEEL_PAN_PIXELS))
      request->redraw = true;
    follow(scene, window, wheel, request);
  }
}
