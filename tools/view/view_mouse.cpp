/*
 * The mouse, one event at a time: picking (a second click going on to the
 * next source there), dragging a source or the selected group (snapped
 * with ctrl, on one axis with shift), dragging a ring, the selecting
 * rectangle, the wheel (with ctrl, zoom), double clicks, the eyedropper,
 * and panning with the middle button.
 */
#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "colour_text.h"
#include "editor.h"
#include "handles.h"
#include "hit_test.h"
#include "playback.h"
#include "snap.h"
#include "source_geometry.h"
#include "source_list.h"
#include "view_input.h"
#include "x11_window.h"

/* The middle button held down drags the picture like a map: the pixel
 * under the pointer stays under it. */
static void pan_by_mouse(VIEW_WINDOW *window, VIEW_DRAG *drag, const MOUSE_STATE &now, int was, VIEW_REQUEST *request) {
  const bool pressed = (now.buttons & MIDDLE_BUTTON) && !(was & MIDDLE_BUTTON);
  if (!(now.buttons & MIDDLE_BUTTON)) {
    drag->panning = false;
    return;
  }
  if (pressed) {
    drag->panning = true;
    drag->pan_x = now.x;
    drag->pan_y = now.y;
    drag->pan_left = window->view.left;
    drag->pan_top = window->view.top;
  }
  if (drag->panning && pan_to(window, drag->pan_left - (now.x - drag->pan_x), drag->pan_top - (now.y - drag->pan_y)))
    request->redraw = true;
}

void end_drag(VIEW_SCENE *scene, VIEW_DRAG *drag) {
  if (!drag->on) return;
  drag->on = false;
  /* The sources have moved with the pointer: the whole drag is one change. */
  history_record(&scene->history, drag->before, scene->document.sources);
  keep_selection_valid(scene);
}

/* Whether the pointer is still where a press was, for a double click:
 * (dx, dy) picture pixels away. */
static bool near_enough(const VIEW_WINDOW *window, int64_t dx, int64_t dy) {
  const int64_t reach = static_cast<int64_t>(DOUBLE_CLICK_REACH * window_pixel(window));
  return std::llabs(dx) <= reach && std::llabs(dy) <= reach;
}

/* The eyedropper's click at (x, y) of the window: the picture's pixel
 * there, as drawn (no mark over it), becomes every selected source's
 * colour, as one change. */
static void take_colour(VIEW_SCENE *scene, VIEW_WINDOW *window, int x, int y) {
  window->eyedropper = false;
  BITMAP *picture = window->picture;
  update_picture(scene, window); /* the sources as they are now, not as last shown */
  int64_t px, py;
  view_to_picture(window->view, x, y, &px, &py);
  const bool on_picture = px >= 0 && py >= 0 && px < window->view.picture_width && py < window->view.picture_height;
  if (x < 0 || y < 0 || x >= picture->w || y >= picture->h || !on_picture || window->picture_of != scene) {
    say(window, "no colour taken: click on the picture");
    return;
  }
  const int pixel = getpixel(picture, x, y);
  const int r = getr32(pixel), g = getg32(pixel), b = getb32(pixel);
  const std::vector<int32_t> chosen = selection_of(scene);
  edit_sources(scene, [&](SOURCES *sources, int32_t *) {
    for (int32_t i : chosen) {
      SCENE_SOURCE &s = (*sources)[static_cast<size_t>(i)];
      s.r = r;
      s.g = g;
      s.b = b;
    }
  });
  say(window, "colour " + colour_text(r, g, b) + " taken");
}

/* A drag from nothing: a rectangle that selects what lies in it. */
static void start_band(VIEW_SCENE *scene, VIEW_DRAG *drag, bool adding, int64_t x, int64_t y) {
  drag->band = true;
  drag->start_x = x;
  drag->start_y = y;
  drag->band_base = adding ? selection_of(scene) : std::vector<int32_t>();
  if (!adding) select_one(scene, -1);
}

/* A press: what lies under it, the top first; but a press where the last
 * one was keeps the source it selected, so that a second press drags what
 * the first selected, and its release, if it was a click, goes on to the
 * next source there. A press on a selected source drags every selected
 * one; a press on a ring drags the radius. With shift, a press adds the
 * source to the selection or takes it out. On nothing, it starts a
 * rectangle. */
static void press(VIEW_SCENE *scene, VIEW_WINDOW *window, VIEW_DRAG *drag, const INPUT_EVENT &event, int64_t x,
                  int64_t y) {
  window->message.clear();
  playback_pause(scene); /* a source is taken where the picture shows it, at a frame */
  const SOURCES shown = playback_sources(scene);
  const std::vector<SOURCE_HIT> hits = hits_at(shown, window->view.picture_width, x, y, window_pixel(window));
  const bool same_spot =
      drag->last_press != Clock::time_point() && near_enough(window, x - drag->last_x, y - drag->last_y);
  const bool adding = (event.mouse.shifts & KB_SHIFT_FLAG) != 0;
  const bool soon = event.at - drag->last_press < std::chrono::milliseconds(DOUBLE_CLICK_MS);
  drag->last_press = event.at;
  drag->last_x = x;
  drag->last_y = y;
  drag->double_click = drag->cycle = false;
  drag->hits = hits;
  if (hits.empty()) {
    drag->last_pick = -1;
    start_band(scene, drag, adding, x, y);
    return;
  }
  if (adding) {
    toggle_selected(scene, hits[0].source);
    drag->last_pick = -1;
    return;
  }
  size_t k = 0;
  while (same_spot && k < hits.size() && hits[k].source != scene->selected) k++;
  const bool kept = same_spot && k < hits.size();
  if (!kept) k = 0;
  const int32_t picked = hits[k].source;
  if (is_selected(scene, picked))
    show_selected(scene, picked);
  else
    select_one(scene, picked);
  /* A double click is known only at its second release: a press that
   * then drags away is a drag. */
  drag->double_click = picked == drag->last_pick && soon && same_spot;
  drag->last_pick = picked;
  drag->cycle = kept && !drag->double_click && hits.size() > 1;
  const SCENE_SOURCE &source = shown[static_cast<size_t>(picked)];
  drag->on = true;
  drag->start_x = x;
  drag->start_y = y;
  drag->before = scene->document.sources;
  drag->shown = shown;
  drag->resizing = hits[k].part == HIT_RING;
  drag->rows = source.shape == SHAPE_CURVE ? curve_rows(source, window->view.picture_width) : std::vector<int32_t>();
  drag->from_radius = source.radius;
  drag->from_distance = centre_distance(source, drag->rows, x, y);
  source_position(source, &drag->from_x, &drag->from_y);
  drag->group_from.clear();
  for (int32_t i : selection_of(scene)) {
    VIEW_DRAG::FROM from{i, 0, 0};
    source_position(shown[static_cast<size_t>(i)], &from.x, &from.y);
    drag->group_from.push_back(from);
  }
}

/* The selected sources of shown moved by (dx, dy) from where the press
 * found them: with shift along the axis of the larger move only, with
 * ctrl the pressed one's place snapped (and the rest moved as far). */
static void move_group(const VIEW_SCENE *scene, VIEW_WINDOW *window, const VIEW_DRAG *drag, SOURCES *shown, int64_t dx,
                       int64_t dy, int shifts) {
  const bool lock = (shifts & KB_SHIFT_FLAG) != 0, snap = (shifts & KB_CTRL_FLAG) != 0;
  if (lock) (std::llabs(dx) >= std::llabs(dy) ? dy : dx) = 0;
  window->guide = SNAP_GUIDE();
  if (snap) {
    const int32_t shape = (*shown)[static_cast<size_t>(scene->selected)].shape;
    const bool across = shape != SHAPE_HLINE && !(lock && dx == 0), down = shape != SHAPE_VLINE && !(lock && dy == 0);
    int64_t x = drag->from_x + dx, y = drag->from_y + dy;
    snap_place(*shown, window->view.picture_width, window->view.picture_height, window_pixel(window),
               selection_of(scene), across, down, &x, &y, &window->guide);
    dx = x - drag->from_x;
    dy = y - drag->from_y;
  }
  for (const VIEW_DRAG::FROM &from : drag->group_from)
    set_source_position(&(*shown)[static_cast<size_t>(from.source)], from.x + dx, from.y + dy);
}

/* Whether the source's place (a point's centre, a line's row or column, a
 * curve's origin) lies in the rectangle. */
static bool placed_in(const SCENE_SOURCE &s, const PICTURE_RECT &r) {
  const bool across = s.x >= r.left && s.x < r.right, down = s.y >= r.top && s.y < r.bottom;
  switch (s.shape) {
    case SHAPE_POINT:
      return across && down;
    case SHAPE_HLINE:
      return down;
    case SHAPE_VLINE:
      return across;
    case SHAPE_CURVE:
      return s.x_offset >= r.left && s.x_offset < r.right && s.y_offset >= r.top && s.y_offset < r.bottom;
    default:
      return false;
  }
}

/* The rectangle from the press to (x, y), both corners in it. */
static PICTURE_RECT band_rect(const VIEW_DRAG *drag, int64_t x, int64_t y) {
  return {std::min(drag->start_x, x), std::min(drag->start_y, y), std::max(drag->start_x, x) + 1,
          std::max(drag->start_y, y) + 1};
}

/* The rectangle let go: what lies in it is selected, with what was before
 * when shift began it. */
static void end_band(VIEW_SCENE *scene, VIEW_WINDOW *window, VIEW_DRAG *drag) {
  const PICTURE_RECT r = window->band;
  drag->band = false;
  window->band = PICTURE_RECT{};
  std::vector<int32_t> chosen = drag->band_base;
  const SOURCES shown = playback_sources(scene);
  for (size_t i = 0; i < shown.size(); i++)
    if (!rect_empty(r) && placed_in(shown[i], r)) chosen.push_back(static_cast<int32_t>(i));
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  select_these(scene, chosen, chosen.empty() ? -1 : chosen.back());
}

/* A click where the last one was: the next source under it, and which of
 * how many it is. */
static void select_next_here(VIEW_SCENE *scene, VIEW_WINDOW *window, const VIEW_DRAG *drag) {
  const std::vector<SOURCE_HIT> &hits = drag->hits;
  size_t k = 0;
  while (k < hits.size() && hits[k].source != scene->selected) k++;
  k = k + 1 < hits.size() ? k + 1 : 0;
  select_one(scene, hits[k].source);
  say(window, std::to_string(k + 1) + " of " + std::to_string(hits.size()) + " here; " +
                  source_status(playback_sources(scene), scene->selected, scene->time, playback_reach(scene)));
}

/* The mouse over the list of sources: a press selects a row's source
 * (with shift adds it or takes it out), a release on another row moves it
 * there in the file's order (one change), a release off the list moves
 * nothing, the wheel scrolls. */
static void list_mouse(VIEW_SCENE *scene, VIEW_WINDOW *window, VIEW_DRAG *drag, const MOUSE_STATE &now, bool pressed,
                       bool released, int notches, VIEW_REQUEST *request) {
  const LIST_LAYOUT layout = list_layout(window->picture->w, window->picture->h, window->text_scale,
                                         static_cast<int32_t>(scene->document.sources.size()));
  const int32_t count = static_cast<int32_t>(scene->document.sources.size());
  request->redraw = true;
  if (notches != 0) window->list_first = std::max(0, std::min(window->list_first - 3 * notches, count - layout.rows));
  const int32_t row = list_row_at(layout, window->list_first, count, now.y);
  if (pressed && row >= 0) {
    if (now.shifts & KB_SHIFT_FLAG)
      toggle_selected(scene, row);
    else if (is_selected(scene, row))
      show_selected(scene, row);
    else
      select_one(scene, row);
    drag->list_from = (now.shifts & KB_SHIFT_FLAG) ? -1 : row;
  }
  if (!released) return;
  const int32_t from = drag->list_from, to = on_list(layout, now.x, now.y) ? row : -1; /* elsewhere: no move */
  drag->list_from = -1;
  if (from < 0 || to < 0 || to == from) return;
  const std::string why = edit_sources(
      scene,
      [&](SOURCES *sources, int32_t *) {
        const SCENE_SOURCE moved = (*sources)[static_cast<size_t>(from)];
        sources->erase(sources->begin() + from);
        sources->insert(sources->begin() + to, moved);
      },
      true);
  if (!why.empty()) {
    say(window, why);
    return;
  }
  select_one(scene, to);
}

/* Before any press, the pointer's shape says what a press there would do:
 * move a source, drag its radius, or nothing. */
static void show_what_a_press_does(const VIEW_SCENE *scene, VIEW_WINDOW *window, int64_t x, int64_t y) {
  const std::vector<SOURCE_HIT> hits =
      hits_at(playback_sources(scene), window->view.picture_width, x, y, window_pixel(window));
  set_pointer_shape(hits.empty() ? POINTER_ARROW : hits[0].part == HIT_RING ? POINTER_RESIZE : POINTER_MOVE);
}

/* One mouse event: a press picks a source and starts a drag, which moves
 * it as the mouse moves and becomes one change when released; each wheel
 * notch changes the selected source's radius. */
void handle_mouse(VIEW_SCENE *scene, VIEW_WINDOW *window, VIEW_DRAG *drag, const INPUT_EVENT &event,
                  VIEW_REQUEST *request) {
  keep_selection_valid(scene);
  const MOUSE_STATE now = event.mouse, was = window->mouse;
  window->mouse = now;
  pan_by_mouse(window, drag, now, was.buttons, request);
  const bool pressed = (now.buttons & LEFT_BUTTON) && !(was.buttons & LEFT_BUTTON),
             released = !(now.buttons & LEFT_BUTTON) && (was.buttons & LEFT_BUTTON);
  int notches = now.z - was.z;
  /* ctrl+wheel zooms about the pointer, whatever the scene's state. */
  if (notches != 0 && (now.shifts & KB_CTRL_FLAG)) {
    if (view_zoom_about(&window->view, window->picture->w, window->picture->h, window->view.level + notches, now.x,
                        now.y)) {
      say_zoom(window);
      request->redraw = true;
    }
    notches = 0;
  }
  int64_t x, y;
  pointer_on_picture(window, &x, &y);
  if (!(now.buttons & LEFT_BUTTON) && editable(scene)) show_what_a_press_does(scene, window, x, y);
  if (!pressed && !released && !drag->on && !drag->band && notches == 0) return;
  if (!editable(scene)) {
    if (pressed || notches) {
      say(window, NOT_EDITABLE);
      request->redraw = true;
    }
    return;
  }
  window->quit_asked = window->overwrite_asked = window->reload_asked = false;
  if (window->list && !drag->on && !drag->band &&
      (drag->list_from >= 0 || on_list(list_layout(window->picture->w, window->picture->h, window->text_scale,
                                                   static_cast<int32_t>(scene->document.sources.size())),
                                       now.x, now.y))) {
    list_mouse(scene, window, drag, now, pressed, released, notches, request);
    return;
  }
  if (pressed || released) request->redraw = true; /* a selection made or changed */
  if (pressed && window->eyedropper) {
    take_colour(scene, window, now.x, now.y);
    return;
  }
  if (pressed) press(scene, window, drag, event, x, y);
  if (drag->on && scene->selected < 0) drag->on = false;
  /* A drag is never part of a double click. */
  if ((now.buttons & LEFT_BUTTON) && !near_enough(window, x - drag->last_x, y - drag->last_y)) {
    drag->last_pick = -1;
    drag->double_click = false;
  }
  if (drag->on) {
    /* The drag changes the sources as shown at the press, from there. */
    SOURCES shown = drag->shown;
    SCENE_SOURCE *source = &shown[static_cast<size_t>(scene->selected)];
    if (drag->resizing) {
      const double by = std::round(centre_distance(*source, drag->rows, x, y) - drag->from_distance);
      source->radius = radius_within(drag->from_radius + by);
      if (now.shifts & KB_CTRL_FLAG) source->radius = snap_radius(source->radius);
    } else {
      move_group(scene, window, drag, &shown, x - drag->start_x, y - drag->start_y, now.shifts);
    }
    const size_t pressed_one = static_cast<size_t>(scene->selected);
    const SCENE_SOURCE before = scene->document.sources[pressed_one];
    scene->document.sources = playback_edited(scene, drag->before, shown);
    if (!scene_source_equal(before, scene->document.sources[pressed_one]) || drag->group_from.size() > 1)
      request->redraw = true;
  }
  if (drag->band) {
    window->band = band_rect(drag, x, y);
    request->redraw = true;
    if (released) end_band(scene, window, drag);
  }
  if (released) {
    window->guide = SNAP_GUIDE();
    end_drag(scene, drag);
    if (drag->double_click && near_enough(window, x - drag->last_x, y - drag->last_y)) {
      drag->double_click = false;
      drag->last_pick = -1;
      open_source_box(scene, window);
      return;
    }
    drag->double_click = false;
    if (drag->cycle && drag->last_pick >= 0) select_next_here(scene, window, drag);
    drag->cycle = false;
  }
  if (notches != 0 && scene->selected >= 0) {
    const int by = (now.shifts & KB_SHIFT_FLAG) ? 10 : 1;
    const std::vector<int32_t> chosen = selection_of(scene);
    for (int i = 0; i < (notches > 0 ? notches : -notches); i++)
      edit_sources(
          scene,
          [&](SOURCES *sources, int32_t *) {
            for (int32_t k : chosen) {
              SCENE_SOURCE &s = (*sources)[static_cast<size_t>(k)];
              s.radius = radius_within(static_cast<double>(s.radius) + (notches > 0 ? by : -by));
            }
          },
          false, GESTURE_RADIUS);
    request->redraw = true;
  }
}
