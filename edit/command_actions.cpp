/*
 * What the editor's core does for its commands: selecting by key, and the
 * changes keys make to the selected sources (each one step of the
 * history, a run of presses on one source one step), adding, duplicating,
 * removing and reordering sources, undo and redo.
 */
#include "command_actions.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "editor.h"
#include "playback.h"
#include "timeline.h"

namespace {

/* The colours that c steps through. */
const int32_t palette[][3] = {{255, 255, 255}, {255, 230, 120}, {255, 110, 20}, {220, 40, 40}, {200, 60, 200},
                              {90, 30, 120},   {40, 80, 220},   {0, 200, 230},  {40, 200, 80}, {0, 0, 0}};
const int palette_size = static_cast<int>(sizeof palette / sizeof palette[0]);

/* A new source of the shape, at (x, y): white, radius 100, the rest as
 * the format's defaults. A flat level is half way; a curve is a parabola
 * whose vertex is at (x, y), a hundred pixels to the unit. */
SCENE_SOURCE new_source(int32_t shape, int32_t x, int32_t y) {
  SCENE_SOURCE s;
  s.shape = shape;
  s.x = x;
  s.y = y;
  s.radius = 100;
  s.level = 50;
  if (shape == SHAPE_CURVE) {
    s.coefficients = {1.0, 0.0, 0.0};
    s.scale = 100;
    s.x_offset = x;
    s.y_offset = y;
  }
  return s;
}

/* A float stepped by step, rounded to a tidy number of hundredths so that
 * repeated steps do not gather binary noise (0.1 + 0.1 + 0.1). */
float stepped(float value, double step, double lowest) {
  double next = std::round((static_cast<double>(value) + step) * 100.0) / 100.0;
  return static_cast<float>(std::max(next, lowest));
}

#define DUPLICATE_OFFSET 10 /* pixels right and down a copy lands from its source */

bool shifted(const EDIT_PRESS &press) { return (press.mods & EDIT_SHIFT) != 0; }

/* One change to every selected source, if any, as a step of a run of
 * gesture. */
std::string change_selected(EDIT_SCENE *scene, const std::function<void(SCENE_SOURCE *)> &change,
                            EDIT_GESTURE gesture = GESTURE_NONE) {
  const std::vector<int32_t> chosen = selection_of(scene);
  if (chosen.empty()) return "";
  return edit_sources(
      scene,
      [&](SOURCES *sources, int32_t *) {
        for (int32_t i : chosen) change(&(*sources)[static_cast<size_t>(i)]);
      },
      false, gesture);
}

}  // namespace

std::string action_select(EDIT_SCENE *scene, const EDIT_PRESS &press) {
  const int32_t count = static_cast<int32_t>(scene->document.sources.size());
  if (count > 0)
    select_one(scene, shifted(press) ? (scene->selected <= 0 ? count - 1 : scene->selected - 1)
                                     : (scene->selected + 1) % count);
  return "";
}

std::string action_select_all(EDIT_SCENE *scene, const EDIT_PRESS &) {
  std::vector<int32_t> all(scene->document.sources.size());
  for (size_t i = 0; i < all.size(); i++) all[i] = static_cast<int32_t>(i);
  select_these(scene, all, all.empty() ? -1 : 0);
  return "";
}

std::string action_nudge(EDIT_SCENE *scene, const EDIT_PRESS &press) {
  const int step = shifted(press) ? 10 : 1;
  const int dx = press.key == "left" ? -step : press.key == "right" ? step : 0;
  const int dy = press.key == "up" ? -step : press.key == "down" ? step : 0;
  return change_selected(
      scene,
      [&](SCENE_SOURCE *s) {
        if (s->shape == SHAPE_FLAT) /* no place to move: up and right raise its level */
          s->level = std::min(100, std::max(0, s->level + (dx != 0 ? dx : -dy)));
        else
          move_source(s, dx, dy);
      },
      GESTURE_MOVE);
}

std::string action_radius(EDIT_SCENE *scene, const EDIT_PRESS &press) {
  /* + needs shift on most keyboards, so only the keypad's take shift as
   * "by 10"; the wheel does too. */
  const bool keypad = press.key.rfind("keypad ", 0) == 0;
  const int by = keypad && shifted(press) ? 10 : 1;
  const int sign = press.key == "-" || press.key == "keypad -" ? -1 : 1;
  return change_selected(
      scene, [&](SCENE_SOURCE *s) { s->radius = radius_within(static_cast<double>(s->radius) + sign * by); },
      GESTURE_RADIUS);
}

std::string action_strength(EDIT_SCENE *scene, const EDIT_PRESS &press) {
  return change_selected(
      scene, [&](SCENE_SOURCE *s) { s->strength = stepped(s->strength, shifted(press) ? -0.1 : 0.1, -HUGE_VAL); },
      GESTURE_STRENGTH);
}

std::string action_falloff(EDIT_SCENE *scene, const EDIT_PRESS &press) {
  return change_selected(
      scene, [&](SCENE_SOURCE *s) { s->falloff = stepped(s->falloff, shifted(press) ? -0.25 : 0.25, 0.0); },
      GESTURE_FALLOFF);
}

std::string action_blend(EDIT_SCENE *scene, const EDIT_PRESS &) {
  return change_selected(scene, [](SCENE_SOURCE *s) { s->blend = s->blend == BLEND_ADD ? BLEND_SUBTRACT : BLEND_ADD; });
}

std::string action_colour(EDIT_SCENE *scene, const EDIT_PRESS &press) {
  return change_selected(
      scene,
      [&](SCENE_SOURCE *s) {
        int now = -1; /* a colour of the file's own is before the first */
        for (int i = 0; i < palette_size; i++)
          if (palette[i][0] == s->r && palette[i][1] == s->g && palette[i][2] == s->b) now = i;
        const int next = shifted(press) ? (now <= 0 ? palette_size - 1 : now - 1) : (now + 1) % palette_size;
        s->r = palette[next][0];
        s->g = palette[next][1];
        s->b = palette[next][2];
      },
      GESTURE_COLOUR);
}

/* A new source at the pointer, selected alone. */
static std::string add_source(EDIT_SCENE *scene, int32_t shape, const EDIT_PRESS &press) {
  scene->group.clear();
  return edit_sources(
      scene,
      [&](SOURCES *sources, int32_t *selected) {
        sources->push_back(new_source(shape, coordinate_within(press.x), coordinate_within(press.y)));
        *selected = static_cast<int32_t>(sources->size()) - 1;
      },
      true);
}

std::string action_add_point(EDIT_SCENE *scene, const EDIT_PRESS &press) {
  return add_source(scene, SHAPE_POINT, press);
}

std::string action_add_shape(EDIT_SCENE *scene, const EDIT_PRESS &press) {
  /* 1 a flat level, 2 a point, 3 an hline, 4 a vline, 5 a curve. */
  const int32_t digit = press.key.size() == 1 ? press.key[0] - '1' : -1;
  if (digit < SHAPE_FLAT || digit > SHAPE_CURVE) return "";
  return add_source(scene, digit, press);
}

std::string action_duplicate(EDIT_SCENE *scene, const EDIT_PRESS &) {
  /* Each copy just after its source, seen apart from it; the copies are
   * then selected. */
  const std::vector<int32_t> chosen = selection_of(scene);
  if (chosen.empty()) return "";
  std::vector<int32_t> copies;
  const std::string why = edit_sources(
      scene,
      [&](SOURCES *sources, int32_t *) { copies = insert_copies(sources, chosen, DUPLICATE_OFFSET, DUPLICATE_OFFSET); },
      true);
  if (!why.empty()) return why;
  const auto shown = std::find(chosen.begin(), chosen.end(), scene->selected);
  select_these(scene, copies, shown == chosen.end() ? -1 : copies[static_cast<size_t>(shown - chosen.begin())]);
  return "";
}

std::string action_remove(EDIT_SCENE *scene, const EDIT_PRESS &) {
  /* A mark chosen on the timeline: its keyframes, not the sources. */
  if (scene->timeline_mark >= 0.0) return remove_marked_keyframes(scene);
  const std::vector<int32_t> chosen = selection_of(scene);
  const int32_t n = scene->selected;
  if (chosen.empty()) return "";
  const std::string why = edit_sources(
      scene,
      [&](SOURCES *sources, int32_t *selected) {
        for (size_t k = chosen.size(); k-- > 0;) sources->erase(sources->begin() + chosen[k]);
        /* One removed: the next one is selected, for a run of deletes. */
        *selected = chosen.size() > 1 || sources->empty() ? -1 : std::min(n, static_cast<int32_t>(sources->size()) - 1);
      },
      true);
  scene->group.clear();
  return why;
}

std::string action_reorder(EDIT_SCENE *scene, const EDIT_PRESS &press) {
  const int32_t n = scene->selected;
  const int32_t other = press.key == "page up" ? n - 1 : n + 1;
  if (n < 0 || other < 0 || static_cast<size_t>(other) >= scene->document.sources.size()) return "";
  scene->group.clear(); /* the selected source alone moves in the list */
  return edit_sources(
      scene,
      [&](SOURCES *sources, int32_t *selected) {
        std::swap((*sources)[static_cast<size_t>(n)], (*sources)[static_cast<size_t>(other)]);
        *selected = other;
      },
      true);
}

std::string action_undo(EDIT_SCENE *scene, const EDIT_PRESS &) {
  std::string what;
  if (!undo_or_redo(scene, false, &what)) return "nothing to undo";
  return "undone: " + what;
}

std::string action_redo(EDIT_SCENE *scene, const EDIT_PRESS &) {
  std::string what;
  if (!undo_or_redo(scene, true, &what)) return "nothing to redo";
  return "redone: " + what;
}

std::string action_step(EDIT_SCENE *scene, const EDIT_PRESS &press) {
  if (!scene_moves(scene)) return STILL_SCENE_SAID;
  playback_step(scene, press.key == "." ? 1 : -1);
  return "";
}
