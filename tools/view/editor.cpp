/*
 * Edits by key, and the change they make to a scene's sources. Values are
 * kept within what the file format accepts: coordinates and offsets within
 * 32 bits, a radius of 0 or more, a falloff of 0 or more.
 */
#include "editor.h"

#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "playback.h"

namespace {

/* The colours that c steps through. */
const int32_t palette[][3] = {{255, 255, 255}, {255, 230, 120}, {255, 110, 20}, {220, 40, 40}, {200, 60, 200},
                              {90, 30, 120},   {40, 80, 220},   {0, 200, 230},  {40, 200, 80}, {0, 0, 0}};
const int palette_size = static_cast<int>(sizeof palette / sizeof palette[0]);

// Takes 64 bits so that a sum of two 32-bit numbers arrives whole and is cut only here: INT32_MAX
// + 10 comes out as INT32_MAX instead of wrapping round to a negative coordinate.
int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
}

/* A new source of the shape, at (x, y): white, radius 100, the rest as
 * the format's defaults. A flat level is half way; a curve is a parabola
 * whose vertex is at (x, y), a hundred pixels to the unit. */
SCENE_SOURCE new_source(int32_t shape, int x, int y) {
  SCENE_SOURCE s;
  s.shape = shape;
  s.x = x;
  s.y = y;
  s.radius = 100;
  s.level = 50;
  // A curve is placed by its offsets, not by x and y (see source_position), so the point asked for
  // has to go there too.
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
  // Rounding comes before the limit, so a value that had finer digits loses them at its first
  // step: 0.333 + 0.1 becomes 0.43. A falloff of 0.1 stepped by -0.25 gives -0.15 and is raised to
  // 0; the strength passes -HUGE_VAL and so has no lower end.
  double next = std::round((static_cast<double>(value) + step) * 100.0) / 100.0;
  return static_cast<float>(std::max(next, lowest));
}

bool ctrl(int shifts) { return (shifts & KB_CTRL_FLAG) != 0; }
bool shift(int shifts) { return (shifts & KB_SHIFT_FLAG) != 0; }

}  // namespace

// Adjacent literals without a comma between them join into one entry, so a comma marks the end of
// each. The closing nullptr lets a reader walk the list without a count.
const char *const editor_help[] = {
    "h: every source's handles, then nothing over the picture; F1: this help (F1 or escape closes it)",
    "enter or a double click: a box of every key of the selected source, its colour field with a pick button that "
    "opens a colour picker (nothing selected: the scene's width and height)",
    "click (a handle, a ring, or anywhere in a light) or tab / shift+tab: select; a second click at the same spot: "
    "the next source there; escape: select nothing",
    "drag: move (from a ring: the radius); with ctrl it snaps to the picture's edges, middle and thirds and to other "
    "sources (a radius to tens), with shift it keeps to one axis",
    "arrows: move by 1, with shift by 10 (a flat level: up / right raise its level, down / left lower it)",
    "wheel, + / -: radius by 1 (wheel with shift, keypad + / - with shift: by 10)",
    "s / shift+s: strength up / down by 0.1",
    "f / shift+f: falloff up / down by 0.25",
    "b: add or subtract; c / shift+c: next / previous colour; i then a click: the colour of the picture's pixel there",
    "a: add a point at the mouse; 1 to 5: a flat level, point, hline, vline, curve",
    "shift+click: add a source to the selection or take it out; a drag from nothing: select what lies in its "
    "rectangle; ctrl+a: select all; moves, keys and the wheel then act on every selected source",
    "ctrl+c / ctrl+x: copy / cut the selected sources to the clipboard; ctrl+v: paste [[source]] text from it "
    "(shift+ctrl+v: centred at the mouse)",
    "ctrl+d: duplicate",
    "delete: remove; page up / page down: earlier / later; l: the list of sources (click selects, a drag reorders)",
    "ctrl+z: undo; ctrl+y or ctrl+shift+z: redo",
    "ctrl+s: save; ctrl+shift+s: save every scene; r: go back to the file (undoable), or read it again",
    "space, right / left, backspace (nothing selected): other scenes",
    "middle drag or ctrl+arrows: pan, up to half a window past the picture's edges",
    "ctrl+wheel: zoom about the mouse (1/16 to 16 times); 0: the whole picture; ctrl+1: 1:1 (each window pixel is "
    "exactly a picture pixel; sources outside the picture show in the margin around it)",
    "a scene that moves (it has a duration): p plays or pauses; comma / full stop: the frame before / after; an "
    "edit pauses, and a key that moves is edited at the frame shown: its keyframe there set (or one added), its wave "
    "or flicker moved",
    "escape (nothing selected) or close box: quit",
    nullptr};

int32_t radius_within(double radius) {
  // Written as a negation so that a NaN, which fails every comparison, also gives 0. Both ends are
  // settled before the cast, since casting a double outside the range of int32_t is undefined; a
  // fraction is cut off, 2.9 to 2.
  if (!(radius > 0.0)) return 0;
  return radius > INT32_MAX ? INT32_MAX : static_cast<int32_t>(radius);
}

void source_position(const SCENE_SOURCE &source, int64_t *x, int64_t *y) {
  *x = source.shape == SHAPE_CURVE ? source.x_offset : source.x;
  *y = source.shape == SHAPE_CURVE ? source.y_offset : source.y;
}

// Writes only the coordinates that the shape has: an hline ignores x, a vline ignores y and a flat
// level ignores both. Callers can therefore pass a full position for any source without checking
// its shape.
void set_source_position(SCENE_SOURCE *source, int64_t x, int64_t y) {
  switch (source->shape) {
    case SHAPE_POINT:
      source->x = clamp32(x);
      source->y = clamp32(y);
      break;
    case SHAPE_HLINE:
      source->y = clamp32(y);
      break;
    case SHAPE_VLINE:
      source->x = clamp32(x);
      break;
    case SHAPE_CURVE:
      source->x_offset = clamp32(x);
      source->y_offset = clamp32(y);
      break;
    default:
      break;
  }
}

// The sum is made in 64 bits and clamped on the way back. A source stopped at the edge of the
// range loses the rest of its step, so the opposite move does not return it to where it was.
void move_source(SCENE_SOURCE *source, int64_t dx, int64_t dy) {
  int64_t x, y;
  source_position(*source, &x, &y);
  set_source_position(source, x + dx, y + dy);
}

// The common path of the key edits that change sources: change works on a list and on the selected
// index, then the lists before and after go to the history as one change. restructures must be
// true when change adds, removes or reorders sources. Returns "" or, with nothing touched, why the
// file does not allow it.
std::string edit_sources(VIEW_SCENE *scene, const std::function<void(SOURCES *, int32_t *selected)> &change,
                         bool restructures, EDIT_GESTURE gesture) {
  if (restructures && !scene_document_can_restructure(&scene->document))
    return "this file lists its sources as an inline array: they can be changed, not added, removed or reordered";
  // A full copy, taken before change runs: the history needs the old list, and playback_edited
  // needs it beside the edited one to work out what to write to the document.
  SOURCES before = scene->document.sources;
  if (restructures || !scene_moves(scene)) {
    change(&scene->document.sources, &scene->selected);
  } else {
    /* Values are edited as the picture shows them, at a frame. */
    playback_pause(scene);
    // For a moving scene, change sees the values at the frame shown rather than those stored, and
    // playback_edited carries the result back to the document. Structural edits skip this and act
    // on the stored list itself.
    SOURCES shown = playback_sources(scene);
    change(&shown, &scene->selected);
    scene->document.sources = playback_edited(scene, before, shown);
  }
  history_record(&scene->history, before, scene->document.sources, gesture);
  // change may have left an index that the new list does not have, so the selection is checked
  // after every edit.
  keep_selection_valid(scene);
  return "";
}

void edit_size(VIEW_SCENE *scene, SCENE_SIZE size) {
  // The old size is handed over before the fields below are overwritten. When the history reports
  // nothing to record, the scene stays as it is.
  if (!history_record_size(&scene->history, scene_size(scene), size)) return;
  scene->document.width = size.width;
  scene->document.height = size.height;
}

void discard_edits(VIEW_SCENE *scene) {
  // Sources and size go to the history together, before either is replaced, so that one undo
  // brings back everything discarded here.
  if (!history_record_whole(&scene->history, scene->document.sources, scene->saved, scene_size(scene),
                            scene->saved_size))
    return;
  scene->document.sources = scene->saved;
  scene->document.width = scene->saved_size.width;
  scene->document.height = scene->saved_size.height;
  keep_selection_valid(scene);
}

/* Undoes or redoes the last change: of the sources, or of the size. */
static bool undo_or_redo(VIEW_SCENE *scene, bool redo) {
  // Starts as the present size because it is written back whatever happens: if the history leaves
  // it alone, the scene keeps the size it had.
  SCENE_SIZE size = scene_size(scene);
  const bool done = redo ? history_redo(&scene->history, &scene->document.sources, &size)
                         : history_undo(&scene->history, &scene->document.sources, &size);
  scene->document.width = size.width;
  scene->document.height = size.height;
  keep_selection_valid(scene);
  return done;
}

// Tells, without editing, whether edit_by_key has a use for the key, so a key added to or removed
// from one must be changed in the other. pressed holds the scancode above the low byte and the
// character in it, as Allegro's readkey gives them. The arrows count only with a source selected,
// as otherwise edit_by_key turns them down.
bool is_edit_key(int pressed, int shifts, bool selected) {
  const int scancode = pressed >> 8, ascii = pressed & 0xff;
  if (ctrl(shifts)) return scancode == KEY_Z || scancode == KEY_Y || scancode == KEY_D || scancode == KEY_A;
  switch (scancode) {
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_UP:
    case KEY_DOWN:
      return selected;
    case KEY_S:
    case KEY_F:
    case KEY_B:
    case KEY_C:
    case KEY_A:
    case KEY_1:
    case KEY_2:
    case KEY_3:
    case KEY_4:
    case KEY_5:
    case KEY_DEL:
    case KEY_PGUP:
    case KEY_PGDN:
    case KEY_PLUS_PAD:
    case KEY_MINUS_PAD:
      return true;
    default:
      return ascii == '+' || ascii == '=' || ascii == '-';
  }
}

// Returns true when the key is taken, even if it changed nothing, such as delete with no
// selection; false leaves it for the caller to use otherwise. *message is written only when there
// is something to tell, so it keeps its earlier content after a plain success.
bool edit_by_key(VIEW_SCENE *scene, int pressed, int shifts, int at_x, int at_y, std::string *message) {
  const int scancode = pressed >> 8;
  const int ascii = pressed & 0xff;
  // Comes before n and chosen are read, as both are used below as indexes into the sources without
  // another check.
  keep_selection_valid(scene);
  const int32_t n = scene->selected;
  const bool has = n >= 0;
  const std::vector<int32_t> chosen = selection_of(scene);
  const int step = shift(shifts) ? 10 : 1;
  /* One change to every selected source. */
  auto selected_change = [&](const std::function<void(SCENE_SOURCE *)> &change, EDIT_GESTURE gesture = GESTURE_NONE) {
    // With nothing selected the key is still taken, without an edit. The result of edit_sources
    // can be ignored because it refuses only restructuring edits.
    if (has)
      edit_sources(
          scene,
          [&](SOURCES *sources, int32_t *) {
            for (int32_t i : chosen) change(&(*sources)[static_cast<size_t>(i)]);
          },
          false, gesture);
    return true;
  };
  auto structural = [&](const std::function<void(SOURCES *, int32_t *)> &change) {
    std::string why = edit_sources(scene, change, true);
    if (!why.empty()) *message = why;
    return true;
  };

  // Every ctrl combination is settled inside this block. The default's false keeps ctrl+s or
  // ctrl+c from falling through to the plain s and c below, which would change strength or colour.
  if (ctrl(shifts)) {
    switch (scancode) {
      case KEY_A:
        /* Every source. */
        {
          std::vector<int32_t> all(scene->document.sources.size());
          for (size_t i = 0; i < all.size(); i++) all[i] = static_cast<int32_t>(i);
          select_these(scene, all, all.empty() ? -1 : 0);
        }
        return true;
      case KEY_Z:
        if (!undo_or_redo(scene, shift(shifts))) *message = shift(shifts) ? "nothing to redo" : "nothing to undo";
        return true;
      case KEY_Y:
        if (!undo_or_redo(scene, true)) *message = "nothing to redo";
        return true;
      case KEY_D: {
        /* Each copy just after its source; the copies are then selected. */
        if (!has) return true;
        std::vector<int32_t> copies;
        int32_t copy_of_selected = -1;
        const std::string why = edit_sources(
            scene,
            [&](SOURCES *sources, int32_t *) {
              // Goes from the last index to the first, so an insertion never shifts a source still
              // to be copied; this needs chosen in ascending order. The copy is a value of its
              // own, since insert may move the vector's storage.
              for (size_t k = chosen.size(); k-- > 0;) {
                const int32_t i = chosen[k];
                SCENE_SOURCE copy = (*sources)[static_cast<size_t>(i)];
                copy.origin = -1;
                sources->insert(sources->begin() + i + 1, copy);
              }
              // Each copy sits one past its source, which the k copies before it have pushed
              // along. With 1 and 3 chosen, the copies are at 1 + 0 + 1 = 2 and 3 + 1 + 1 = 5.
              for (size_t k = 0; k < chosen.size(); k++) {
                copies.push_back(chosen[k] + static_cast<int32_t>(k) + 1);
                if (chosen[k] == n) copy_of_selected = copies.back();
              }
            },
            true);
        if (!why.empty()) {
          *message = why;
        } else {
          // Only after edit_sources, because these indexes fit the list with the copies in it.
          select_these(scene, copies, copy_of_selected);
        }
        return true;
      }
      default:
        return false;
    }
  }
  switch (scancode) {
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_UP:
    case KEY_DOWN: {
      if (!has) return false; /* with nothing selected, the arrows switch scenes */
      const int dx = scancode == KEY_LEFT ? -step : scancode == KEY_RIGHT ? step : 0;
      const int dy = scancode == KEY_UP ? -step : scancode == KEY_DOWN ? step : 0;
      // The clamp keeps a flat level within 0 to 100: shift+up has dy = -10, so a level of 95 goes
      // to 105 and is held at 100.
      return selected_change(
          [&](SCENE_SOURCE *s) {
            if (s->shape == SHAPE_FLAT) /* no place to move: up and right raise its level */
              s->level = std::min(100, std::max(0, s->level + (dx != 0 ? dx : -dy)));
            else
              move_source(s, dx, dy);
          },
          GESTURE_MOVE);
    }
    case KEY_S:
      return selected_change(
          [&](SCENE_SOURCE *s) { s->strength = stepped(s->strength, shift(shifts) ? -0.1 : 0.1, -HUGE_VAL); },
          GESTURE_STRENGTH);
    case KEY_F:
      return selected_change(
          [&](SCENE_SOURCE *s) { s->falloff = stepped(s->falloff, shift(shifts) ? -0.25 : 0.25, 0.0); },
          GESTURE_FALLOFF);
    case KEY_B:
      return selected_change([](SCENE_SOURCE *s) { s->blend = s->blend == BLEND_ADD ? BLEND_SUBTRACT : BLEND_ADD; });
    case KEY_C:
      return selected_change(
          [&](SCENE_SOURCE *s) {
            int now = -1; /* a colour of the file's own is before the first */
            for (int i = 0; i < palette_size; i++)
              if (palette[i][0] == s->r && palette[i][1] == s->g && palette[i][2] == s->b) now = i;
            // From a colour not in the palette (now = -1), c goes to entry 0 and shift+c to the
            // last, 9; from entry 9, c wraps to 0. Each selected source steps from its own colour.
            const int next = shift(shifts) ? (now <= 0 ? palette_size - 1 : now - 1) : (now + 1) % palette_size;
            s->r = palette[next][0];
            s->g = palette[next][1];
            s->b = palette[next][2];
          },
          GESTURE_COLOUR);
    case KEY_A:
    case KEY_1:
    case KEY_2:
    case KEY_3:
    case KEY_4:
    case KEY_5: {
      // The subtraction relies on the digit scancodes and the shape constants both running in the
      // same order: 3 gives 2, the hline.
      const int32_t shape = scancode == KEY_A ? SHAPE_POINT : scancode - KEY_1; /* 1 flat ... 5 curve */
      scene->group.clear();
      return structural([&](SOURCES *sources, int32_t *selected) {
        sources->push_back(new_source(shape, at_x, at_y));
        *selected = static_cast<int32_t>(sources->size()) - 1;
      });
    }
    case KEY_DEL:
      if (!has) return true;
      structural([&](SOURCES *sources, int32_t *selected) {
        // Highest index first, so each erase leaves the remaining indexes right. Afterwards n
        // already names the source that followed the removed one, except at the end: removing 4 of
        // five sources selects 3.
        for (size_t k = chosen.size(); k-- > 0;) sources->erase(sources->begin() + chosen[k]);
        /* One removed: the next one is selected, for a run of deletes. */
        *selected = chosen.size() > 1 || sources->empty() ? -1 : std::min(n, static_cast<int32_t>(sources->size()) - 1);
      });
      scene->group.clear();
      return true;
    case KEY_PGUP:
    case KEY_PGDN: {
      const int32_t other = scancode == KEY_PGUP ? n - 1 : n + 1;
      // At either end of the list there is no neighbour to swap with; the key is taken but no
      // change is recorded.
      if (!has || other < 0 || static_cast<size_t>(other) >= scene->document.sources.size()) return true;
      scene->group.clear(); /* the selected source alone moves in the list */
      return structural([&](SOURCES *sources, int32_t *selected) {
        std::swap((*sources)[static_cast<size_t>(n)], (*sources)[static_cast<size_t>(other)]);
        *selected = other;
      });
    }
    default:
      break;
  }
  /* + needs shift on most keyboards, so only the keypad's take shift as
   * "by 10"; the wheel does too. */
  const bool keypad = scancode == KEY_PLUS_PAD || scancode == KEY_MINUS_PAD;
  if (ascii == '+' || ascii == '=' || ascii == '-' || keypad) {
    const int sign = ascii == '-' || scancode == KEY_MINUS_PAD ? -1 : 1;
    const int by = keypad ? step : 1;
    // Adding as doubles avoids integer overflow near INT32_MAX, and radius_within then holds the
    // result in range: 5 less 10 gives 0.
    return selected_change(
        [&](SCENE_SOURCE *s) { s->radius = radius_within(static_cast<double>(s->radius) + sign * by); },
        GESTURE_RADIUS);
  }
  return false;
}
