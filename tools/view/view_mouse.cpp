/*
 * The mouse: picking, dragging, the wheel, double clicks, and panning
 * with the middle button.
 */
#include <allegro.h>

#include "editor.h"
#include "handles.h"
#include "view_input.h"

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
    drag->pan_left = window->left;
    drag->pan_top = window->top;
  }
  if (drag->panning && pan_to(window, static_cast<int64_t>(drag->pan_left) - (now.x - drag->pan_x),
                              static_cast<int64_t>(drag->pan_top) - (now.y - drag->pan_y)))
    request->redraw = true;
}

void end_drag(VIEW_SCENE *scene, VIEW_DRAG *drag) {
  if (!drag->on) return;
  drag->on = false;
  SOURCES moved = scene->document.sources;
  scene->document.sources = drag->before;
  edit_sources(scene, [&](SOURCES *sources, int32_t *) { *sources = moved; });
}

/* Whether the pointer is still where a press was, for a double click. */
static bool near_enough(int64_t dx, int64_t dy) {
  return dx >= -DOUBLE_CLICK_REACH && dx <= DOUBLE_CLICK_REACH && dy >= -DOUBLE_CLICK_REACH && dy <= DOUBLE_CLICK_REACH;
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
  const int notches = now.z - was.z;
  if (!pressed && !released && !drag->on && notches == 0) return;
  int64_t x, y;
  pointer_on_picture(window, &x, &y);
  if (!editable(scene)) {
    if (pressed || notches) {
      say(window, NOT_EDITABLE);
      request->redraw = true;
    }
    return;
  }
  window->quit_asked = window->overwrite_asked = window->reload_asked = false;
  if (pressed) {
    window->message.clear();
    scene->selected = pick_source(&scene->document, window->picture_w, x, y);
    request->redraw = true;
    const bool double_click = scene->selected >= 0 && scene->selected == drag->last_pick &&
                              event.at - drag->last_press < std::chrono::milliseconds(DOUBLE_CLICK_MS) &&
                              near_enough(x - drag->last_x, y - drag->last_y);
    drag->last_press = event.at;
    drag->last_x = x;
    drag->last_y = y;
    drag->last_pick = scene->selected;
    /* A double click is known only at its second release: a press that
     * then drags away is a drag. */
    drag->double_click = double_click;
    if (scene->selected >= 0) {
      drag->on = true;
      drag->start_x = x;
      drag->start_y = y;
      drag->before = scene->document.sources;
      source_position(scene->document.sources[static_cast<size_t>(scene->selected)], &drag->from_x, &drag->from_y);
    }
  }
  if (drag->on && scene->selected < 0) drag->on = false;
  /* A drag is never part of a double click. */
  if ((now.buttons & LEFT_BUTTON) && !near_enough(x - drag->last_x, y - drag->last_y)) {
    drag->last_pick = -1;
    drag->double_click = false;
  }
  if (drag->on) {
    SCENE_SOURCE *source = &scene->document.sources[static_cast<size_t>(scene->selected)];
    const SCENE_SOURCE before = *source;
    set_source_position(source, drag->from_x + (x - drag->start_x), drag->from_y + (y - drag->start_y));
    if (!scene_source_equal(before, *source)) {
      window->picture_of = nullptr;
      request->redraw = true;
    }
  }
  if (released) {
    end_drag(scene, drag);
    if (drag->double_click && near_enough(x - drag->last_x, y - drag->last_y)) {
      drag->double_click = false;
      drag->last_pick = -1;
      open_source_box(scene, window);
      return;
    }
    drag->double_click = false;
  }
  if (notches != 0 && scene->selected >= 0) {
    const int by = (now.shifts & KB_SHIFT_FLAG) ? 10 : 1;
    for (int i = 0; i < (notches > 0 ? notches : -notches); i++)
      edit_sources(
          scene,
          [&](SOURCES *sources, int32_t *selected) {
            SCENE_SOURCE &s = (*sources)[static_cast<size_t>(*selected)];
            const int64_t radius = static_cast<int64_t>(s.radius) + (notches > 0 ? by : -by);
            s.radius = static_cast<int32_t>(radius < 0 ? 0 : radius > INT32_MAX ? INT32_MAX : radius);
          },
          false, GESTURE_RADIUS);
    window->picture_of = nullptr;
    request->redraw = true;
  }
}
