/*
 * The pointer's gestures: a press picks what lies under it and starts one,
 * the pointer's moves carry it on, and the release ends it, a move or a
 * ring drag as one change of the history.
 */
#include "gestures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "colour_text.h"
#include "commands.h"
#include "editor.h"
#include "playback.h"
#include "source_status.h"

namespace {

void start_drag(const EDIT_SCENE *scene, EDIT_POINTER *pointer, const POINTER_CANVAS &canvas, const SOURCES &shown,
                const SOURCE_HIT &hit, int64_t x, int64_t y);

/* Whether the pointer is still where the last press was, for a double
 * click and a second click at the same spot: (dx, dy) picture pixels
 * away. */
bool near_enough(const POINTER_CANVAS &canvas, int64_t dx, int64_t dy) {
  const int64_t reach = static_cast<int64_t>(DOUBLE_CLICK_REACH * canvas.pixel);
  return std::llabs(dx) <= reach && std::llabs(dy) <= reach;
}

/* A drag from nothing: a rectangle that selects what lies in it. */
void start_band(EDIT_SCENE *scene, EDIT_POINTER *pointer, bool adding, int64_t x, int64_t y) {
  BAND_GESTURE band;
  band.start_x = x;
  band.start_y = y;
  band.base = adding ? selection_of(scene) : std::vector<int32_t>();
  band.rect = PICTURE_RECT{x, y, x + 1, y + 1};
  if (!adding) select_one(scene, -1);
  pointer->gesture = band;
}

/* alt: the selection is copied, each copy just after its source, and the
 * copies, selected, are what the drag moves. The copies and their move
 * are one change; escape takes both back. */
void start_duplicate_drag(EDIT_SCENE *scene, EDIT_POINTER *pointer, const POINTER_CANVAS &canvas, const SOURCES &shown,
                          int32_t pressed, int64_t x, int64_t y) {
  const std::vector<int32_t> chosen = selection_of(scene);
  const SOURCES before = scene->document.sources;
  SOURCES with_copies = before, shown_copies = shown;
  const std::vector<int32_t> copies = insert_copies(&with_copies, chosen, 0, 0);
  insert_copies(&shown_copies, chosen, 0, 0);
  const auto at = std::find(chosen.begin(), chosen.end(), pressed);
  select_these(scene, copies, copies[static_cast<size_t>(at - chosen.begin())]);
  scene->document.sources = with_copies;
  start_drag(scene, pointer, canvas, shown_copies, SOURCE_HIT{scene->selected, HIT_MOVE}, x, y);
  MOVE_GESTURE &move = std::get<MOVE_GESTURE>(pointer->gesture);
  move.before = before;
  move.duplicated = true;
  move.with_copies = std::move(with_copies);
  move.originals = chosen;
  move.original_shown = pressed;
}

/* A press on a source: a ring drags the pressed source's radius, else every
 * selected source moves with it. */
void start_drag(const EDIT_SCENE *scene, EDIT_POINTER *pointer, const POINTER_CANVAS &canvas, const SOURCES &shown,
                const SOURCE_HIT &hit, int64_t x, int64_t y) {
  const SCENE_SOURCE &source = shown[static_cast<size_t>(hit.source)];
  if (hit.part == HIT_RING) {
    RING_GESTURE ring;
    ring.before = scene->document.sources;
    ring.shown = shown;
    ring.rows = source.shape == SHAPE_CURVE ? curve_rows(source, canvas.width) : std::vector<int32_t>();
    ring.from_radius = source.radius;
    ring.from_distance = centre_distance(source, ring.rows, x, y);
    pointer->gesture = ring;
    return;
  }
  MOVE_GESTURE move;
  move.start_x = x;
  move.start_y = y;
  move.before = scene->document.sources;
  move.shown = shown;
  source_position(source, &move.from_x, &move.from_y);
  for (int32_t i : selection_of(scene)) {
    MOVE_GESTURE::FROM from{i, 0, 0};
    source_position(shown[static_cast<size_t>(i)], &from.x, &from.y);
    move.group_from.push_back(from);
  }
  pointer->gesture = move;
}

/* A press: what lies under it, the top first; but a press where the last
 * one was keeps the source it selected, so that a second press drags what
 * the first selected, and its release, if it was a click, goes on to the
 * next source there. A press on a selected source drags every selected
 * one; a press on a ring drags the radius. With shift, a press adds the
 * source to the selection (or, on a release that dragged nothing, takes it
 * out); with alt, the drag moves a copy of the selection. On nothing, or
 * anywhere with shift+alt, it starts a rectangle. */
void press(EDIT_SCENE *scene, EDIT_POINTER *pointer, const POINTER_CANVAS &canvas, const POINTER_EVENT &event) {
  playback_pause(scene); /* a source is taken where the picture shows it, at a frame */
  const SOURCES shown = playback_sources(scene);
  const int64_t x = event.x, y = event.y;
  const std::vector<SOURCE_HIT> hits = hits_at(shown, canvas.width, x, y, canvas.pixel);
  const bool same_spot = pointer->last_press != std::chrono::steady_clock::time_point() &&
                         near_enough(canvas, x - pointer->last_x, y - pointer->last_y);
  const bool adding = (event.mods & EDIT_SHIFT) != 0;
  const bool soon = event.at - pointer->last_press < std::chrono::milliseconds(DOUBLE_CLICK_MS);
  pointer->last_press = event.at;
  pointer->last_x = x;
  pointer->last_y = y;
  pointer->double_click = pointer->cycle = pointer->dragged = false;
  pointer->hits = hits;
  /* Over lights that cover the picture, shift+alt draws the rectangle all
   * the same (adding to the selection, as shift does). */
  const bool band_anyway = (event.mods & EDIT_ALT) && adding;
  if (hits.empty() || band_anyway) {
    pointer->last_pick = -1;
    pointer->toggle_off = false;
    start_band(scene, pointer, adding, x, y);
    return;
  }
  if (adding) {
    /* shift: a source not yet selected joins at once, and the drag moves
     * the whole selection; one already selected leaves it on a release
     * that moved nothing. */
    const int32_t picked = hits[0].source;
    pointer->toggle_off = is_selected(scene, picked);
    if (pointer->toggle_off)
      show_selected(scene, picked);
    else
      toggle_selected(scene, picked);
    pointer->last_pick = -1;
    start_drag(scene, pointer, canvas, shown, hits[0], x, y);
    return;
  }
  pointer->toggle_off = false;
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
  pointer->double_click = picked == pointer->last_pick && soon && same_spot;
  pointer->last_pick = picked;
  pointer->cycle = kept && !pointer->double_click && hits.size() > 1;
  if ((event.mods & EDIT_ALT) && scene_document_can_restructure(&scene->document)) {
    pointer->last_pick = -1;
    pointer->double_click = pointer->cycle = false;
    start_duplicate_drag(scene, pointer, canvas, shown, picked, x, y);
    return;
  }
  start_drag(scene, pointer, canvas, shown, hits[k], x, y);
}

/* The selected sources of shown moved by (dx, dy) from where the press
 * found them: with shift along the axis of the larger move only, with
 * ctrl the pressed one's place snapped (and the rest moved as far). */
void move_group(const EDIT_SCENE *scene, EDIT_POINTER *pointer, const MOVE_GESTURE &move, const POINTER_CANVAS &canvas,
                SOURCES *shown, int64_t dx, int64_t dy, int mods) {
  const bool lock = (mods & EDIT_SHIFT) != 0, snap = (mods & EDIT_CTRL) != 0;
  if (lock) (std::llabs(dx) >= std::llabs(dy) ? dy : dx) = 0;
  pointer->guide = SNAP_GUIDE();
  if (snap) {
    const int32_t shape = (*shown)[static_cast<size_t>(scene->selected)].shape;
    const bool across = shape != SHAPE_HLINE && !(lock && dx == 0), down = shape != SHAPE_VLINE && !(lock && dy == 0);
    int64_t x = move.from_x + dx, y = move.from_y + dy;
    snap_place(*shown, canvas.width, canvas.height, canvas.pixel, selection_of(scene), across, down, &x, &y,
               &pointer->guide);
    dx = x - move.from_x;
    dy = y - move.from_y;
  }
  for (const MOVE_GESTURE::FROM &from : move.group_from)
    set_source_position(&(*shown)[static_cast<size_t>(from.source)], from.x + dx, from.y + dy);
}

/* The sources as shown at the press, changed by the drag, become the
 * scene's (at the frame shown). Returns whether the picture changes. */
bool apply_drag(EDIT_SCENE *scene, const SOURCES &before, const SOURCES &shown, bool group) {
  const size_t pressed_one = static_cast<size_t>(scene->selected);
  const SCENE_SOURCE was = scene->document.sources[pressed_one];
  scene->document.sources = playback_edited(scene, before, shown);
  return !scene_source_equal(was, scene->document.sources[pressed_one]) || group;
}

/* Whether the source's place (a point's centre, a line's row or column, a
 * curve's origin) lies in the rectangle. */
bool placed_in(const SCENE_SOURCE &s, const PICTURE_RECT &r) {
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
PICTURE_RECT band_rect(const BAND_GESTURE &band, int64_t x, int64_t y) {
  return {std::min(band.start_x, x), std::min(band.start_y, y), std::max(band.start_x, x) + 1,
          std::max(band.start_y, y) + 1};
}

/* The rectangle let go: what lies in it is selected, with what was before
 * when shift began it. */
void end_band(EDIT_SCENE *scene, const BAND_GESTURE &band) {
  std::vector<int32_t> chosen = band.base;
  const SOURCES shown = playback_sources(scene);
  for (size_t i = 0; i < shown.size(); i++)
    if (!rect_empty(band.rect) && placed_in(shown[i], band.rect)) chosen.push_back(static_cast<int32_t>(i));
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  select_these(scene, chosen, chosen.empty() ? -1 : chosen.back());
}

/* A click where the last one was: the next source under it, and which of
 * how many it is. */
std::string select_next_here(EDIT_SCENE *scene, const EDIT_POINTER &pointer) {
  const std::vector<SOURCE_HIT> &hits = pointer.hits;
  size_t k = 0;
  while (k < hits.size() && hits[k].source != scene->selected) k++;
  k = k + 1 < hits.size() ? k + 1 : 0;
  select_one(scene, hits[k].source);
  return std::to_string(k + 1) + " of " + std::to_string(hits.size()) + " here; " +
         source_status(playback_sources(scene), scene->selected, scene->time, playback_reach(scene));
}

/* The pointer moved (or the button went up) during a gesture. */
bool carry_on(EDIT_SCENE *scene, EDIT_POINTER *pointer, const POINTER_CANVAS &canvas, const POINTER_EVENT &event) {
  if (auto *move = std::get_if<MOVE_GESTURE>(&pointer->gesture)) {
    SOURCES shown = move->shown;
    move_group(scene, pointer, *move, canvas, &shown, event.x - move->start_x, event.y - move->start_y, event.mods);
    return apply_drag(scene, move->duplicated ? move->with_copies : move->before, shown, move->group_from.size() > 1);
  }
  if (auto *ring = std::get_if<RING_GESTURE>(&pointer->gesture)) {
    SOURCES shown = ring->shown;
    SCENE_SOURCE *source = &shown[static_cast<size_t>(scene->selected)];
    const double by = std::round(centre_distance(*source, ring->rows, event.x, event.y) - ring->from_distance);
    source->radius = radius_within(ring->from_radius + by);
    if (event.mods & EDIT_CTRL) source->radius = snap_radius(source->radius);
    return apply_drag(scene, ring->before, shown, false);
  }
  if (auto *band = std::get_if<BAND_GESTURE>(&pointer->gesture)) {
    band->rect = band_rect(*band, event.x, event.y);
    return true;
  }
  return false;
}

/* The gesture under way ended as its release would end it, before a key's
 * command or a press whose release came unseen. */
void end_as_released(EDIT_SCENE *scene, EDIT_POINTER *pointer) {
  if (!pointer_busy(*pointer)) return;
  const auto *move = std::get_if<MOVE_GESTURE>(&pointer->gesture);
  if (move && move->duplicated && !pointer->dragged)
    pointer_cancel(scene, pointer); /* an alt+click: no copy where nothing was dragged */
  else
    pointer_finish(scene, pointer);
  /* The press is spent: its release neither toggles, nor cycles, nor
   * makes a double click. */
  pointer->toggle_off = pointer->cycle = pointer->double_click = false;
  pointer->last_pick = -1;
}

}  // namespace

POINTER_OUTCOME pointer_left(EDIT_SCENE *scene, EDIT_POINTER *pointer, const POINTER_CANVAS &canvas,
                             const POINTER_EVENT &event) {
  POINTER_OUTCOME outcome;
  keep_selection_valid(scene);
  if (event.pressed || event.released) outcome.redraw = true; /* a selection made or changed */
  /* A press with a gesture under way: its release was missed (let go
   * outside the window), and the gesture ends as that release would have
   * ended it, never dropped unrecorded. */
  if (event.pressed) end_as_released(scene, pointer);
  if (event.pressed) press(scene, pointer, canvas, event);
  const bool drags =
      std::holds_alternative<MOVE_GESTURE>(pointer->gesture) || std::holds_alternative<RING_GESTURE>(pointer->gesture);
  if (drags && scene->selected < 0) pointer->gesture = NO_GESTURE();
  /* A drag is never part of a double click. */
  if (event.held && !near_enough(canvas, event.x - pointer->last_x, event.y - pointer->last_y)) {
    pointer->last_pick = -1;
    pointer->double_click = false;
    pointer->dragged = true;
  }
  if (carry_on(scene, pointer, canvas, event)) outcome.redraw = true;
  if (!event.released) return outcome;
  const bool moved_nothing = !pointer->dragged;
  const int32_t pressed_one = scene->selected;
  const auto *move = std::get_if<MOVE_GESTURE>(&pointer->gesture);
  if (move && move->duplicated && moved_nothing) {
    pointer_cancel(scene, pointer); /* alt+click: no copy where nothing was dragged */
    return outcome;
  }
  pointer_finish(scene, pointer);
  if (pointer->toggle_off && moved_nothing) toggle_selected(scene, pressed_one);
  pointer->toggle_off = false;
  if (pointer->double_click && near_enough(canvas, event.x - pointer->last_x, event.y - pointer->last_y)) {
    pointer->double_click = false;
    pointer->last_pick = -1;
    outcome.open_box = true;
    return outcome;
  }
  pointer->double_click = false;
  if (pointer->cycle && pointer->last_pick >= 0) outcome.message = select_next_here(scene, *pointer);
  pointer->cycle = false;
  return outcome;
}

POINTER_OUTCOME pointer_wheel(EDIT_SCENE *scene, const EDIT_POINTER &pointer, const POINTER_CANVAS &canvas, int64_t x,
                              int64_t y, int notches, int mods) {
  POINTER_OUTCOME outcome;
  keep_selection_valid(scene);
  if (notches == 0) return outcome;
  const std::vector<SOURCE_HIT> hits = hits_at(playback_sources(scene), canvas.width, x, y, canvas.pixel);
  const bool over_selected =
      !pointer_busy(pointer) &&
      std::any_of(hits.begin(), hits.end(), [&](const SOURCE_HIT &hit) { return is_selected(scene, hit.source); });
  if (!over_selected) {
    /* Elsewhere the wheel scrolls the view: up shows what lies above,
     * with shift what lies to the left. */
    ((mods & EDIT_SHIFT) ? outcome.pan_x : outcome.pan_y) = -notches;
    return outcome;
  }
  const int by = (mods & EDIT_SHIFT) ? 10 : 1;
  const std::vector<int32_t> chosen = selection_of(scene);
  scene->history.naming = step_name("radius", chosen.size());
  for (int i = 0; i < std::abs(notches); i++)
    edit_sources(
        scene,
        [&](SOURCES *sources, int32_t *) {
          for (int32_t k : chosen) {
            SCENE_SOURCE &s = (*sources)[static_cast<size_t>(k)];
            s.radius = radius_within(static_cast<double>(s.radius) + (notches > 0 ? by : -by));
          }
        },
        false, GESTURE_RADIUS);
  outcome.redraw = true;
  return outcome;
}

POINTER_OUTCOME list_press(EDIT_SCENE *scene, EDIT_POINTER *pointer, int32_t row, int mods) {
  POINTER_OUTCOME outcome;
  outcome.redraw = true;
  if (row < 0) return outcome;
  const bool adding = (mods & EDIT_SHIFT) != 0;
  if (adding)
    toggle_selected(scene, row);
  else if (is_selected(scene, row))
    show_selected(scene, row);
  else
    select_one(scene, row);
  if (!adding) pointer->gesture = LIST_GESTURE{row, row};
  return outcome;
}

POINTER_OUTCOME list_release(EDIT_SCENE *scene, EDIT_POINTER *pointer, int32_t to) {
  POINTER_OUTCOME outcome;
  outcome.redraw = true;
  const LIST_GESTURE *list = std::get_if<LIST_GESTURE>(&pointer->gesture);
  const int32_t from = list ? list->from : -1;
  if (list) pointer->gesture = NO_GESTURE();
  if (from < 0 || to < 0 || to == from) return outcome;
  scene->history.naming = "the list's order";
  const std::string why = edit_sources(
      scene,
      [&](SOURCES *sources, int32_t *) {
        const SCENE_SOURCE moved = (*sources)[static_cast<size_t>(from)];
        sources->erase(sources->begin() + from);
        sources->insert(sources->begin() + to, moved);
      },
      true);
  if (why.empty())
    select_one(scene, to);
  else
    outcome.message = why;
  return outcome;
}

void list_hover(EDIT_POINTER *pointer, int32_t to) {
  if (auto *list = std::get_if<LIST_GESTURE>(&pointer->gesture)) list->to = to;
}

bool pointer_busy(const EDIT_POINTER &pointer) { return !std::holds_alternative<NO_GESTURE>(pointer.gesture); }

void pointer_finish(EDIT_SCENE *scene, EDIT_POINTER *pointer) {
  pointer->guide = SNAP_GUIDE();
  if (const auto *band = std::get_if<BAND_GESTURE>(&pointer->gesture)) end_band(scene, *band);
  /* The sources have moved with the pointer: the whole drag is one change. */
  if (const auto *move = std::get_if<MOVE_GESTURE>(&pointer->gesture)) {
    scene->history.naming =
        step_name(move->duplicated ? "duplicate and drag" : "drag", std::max<size_t>(move->group_from.size(), 1));
    history_record(&scene->history, move->before, scene->document.sources);
  }
  if (const auto *ring = std::get_if<RING_GESTURE>(&pointer->gesture)) {
    scene->history.naming = "radius";
    history_record(&scene->history, ring->before, scene->document.sources);
  }
  pointer->gesture = NO_GESTURE();
  keep_selection_valid(scene);
}

void pointer_end_for_key(EDIT_SCENE *scene, EDIT_POINTER *pointer, EDIT_COMMAND_ID command) {
  if (command != COMMAND_CANCEL) end_as_released(scene, pointer);
}

bool pointer_cancel(EDIT_SCENE *scene, EDIT_POINTER *pointer) {
  if (!pointer_busy(*pointer)) return false;
  if (const auto *move = std::get_if<MOVE_GESTURE>(&pointer->gesture)) {
    scene->document.sources = move->before;
    if (move->duplicated) select_these(scene, move->originals, move->original_shown); /* the copies are gone */
  }
  if (const auto *ring = std::get_if<RING_GESTURE>(&pointer->gesture)) scene->document.sources = ring->before;
  if (const auto *band = std::get_if<BAND_GESTURE>(&pointer->gesture))
    select_these(scene, band->base, band->base.empty() ? -1 : band->base.back());
  pointer_forget(pointer);
  /* The press that began it is no first click of a double one. */
  pointer->last_pick = -1;
  pointer->double_click = pointer->cycle = false;
  keep_selection_valid(scene);
  return true;
}

CANCELLED cancel_innermost(EDIT_SCENE *scene, EDIT_POINTER *pointer, bool help_open, bool eyedropper) {
  if (help_open) return CANCELLED_HELP;
  if (pointer_cancel(scene, pointer)) return CANCELLED_GESTURE;
  if (eyedropper) return CANCELLED_EYEDROPPER;
  if (scene->timeline_mark >= 0.0) {
    scene->timeline_mark = -1.0;
    return CANCELLED_MARK;
  }
  keep_selection_valid(scene);
  if (scene->selected >= 0) {
    select_one(scene, -1);
    return CANCELLED_SELECTION;
  }
  return CANCELLED_NOTHING;
}

std::string nothing_to_cancel(const std::string &quit_how) { return "nothing to cancel; " + quit_how; }

void pointer_forget(EDIT_POINTER *pointer) {
  pointer->gesture = NO_GESTURE();
  pointer->guide = SNAP_GUIDE();
}

POINTER_MARKS pointer_marks(const EDIT_POINTER &pointer) {
  POINTER_MARKS marks;
  if (const auto *band = std::get_if<BAND_GESTURE>(&pointer.gesture)) marks.band = band->rect;
  if (const auto *list = std::get_if<LIST_GESTURE>(&pointer.gesture)) {
    marks.list_from = list->from;
    marks.list_to = list->to;
  }
  if (const auto *timeline = std::get_if<TIMELINE_GESTURE>(&pointer.gesture); timeline && timeline->on_mark) {
    marks.timeline_from = timeline->from;
    marks.timeline_to = timeline->to;
  }
  marks.guide = pointer.guide;
  return marks;
}

PRESS_EFFECT what_a_press_does(const EDIT_SCENE *scene, const POINTER_CANVAS &canvas, int64_t x, int64_t y) {
  const std::vector<SOURCE_HIT> hits = hits_at(playback_sources(scene), canvas.width, x, y, canvas.pixel);
  return hits.empty() ? PRESS_SELECTS_NOTHING : hits[0].part == HIT_RING ? PRESS_RESIZES : PRESS_MOVES;
}

std::string eyedropper_start(const EDIT_SCENE *scene, bool *starts) {
  *starts = false;
  if (!editable(scene)) return NOT_EDITABLE;
  if (scene->selected < 0) return "select sources first, then i and a click takes a colour from the picture";
  *starts = true;
  return "click a pixel of the picture to take its colour (escape: no)";
}

std::string take_colour(EDIT_SCENE *scene, int r, int g, int b) {
  const std::vector<int32_t> chosen = selection_of(scene);
  scene->history.naming = "eyedropper";
  edit_sources(scene, [&](SOURCES *sources, int32_t *) {
    for (int32_t i : chosen) {
      SCENE_SOURCE &s = (*sources)[static_cast<size_t>(i)];
      s.r = r;
      s.g = g;
      s.b = b;
    }
  });
  return "colour " + colour_text(r, g, b) + " taken";
}
