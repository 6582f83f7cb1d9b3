/*
 * Handles: geometry from the sources' values as the picture shows them, in
 * the picture's own coordinates, mapped onto the window by its view
 * (zoom.h). A curve's rows come from the engine's own sampling of the
 * whole picture's columns, so its handle lies exactly where it is drawn.
 */
#include "handles.h"

#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "scene_document.h"
#include "source_geometry.h"

namespace {

/* A mark's strokes, each drawn at an offset across the mark (outward from
 * a circle, down from a row, right of a column) in a colour. A plain mark
 * is a light stroke with a dark one beside it, seen on any picture; the
 * selected one a band five strokes wide, dark at both edges around a
 * magenta core, seen on black, white and any saturated colour, and unlike
 * the plain ones by its width alone. */
struct STROKE {
  int offset;
  int colour;
  bool core; /* circles of neighbouring radii leave holes between them: the core's are drawn twice */
};

std::vector<STROKE> strokes_of(bool selected) {
  const int dark = makecol(0, 0, 0), light = makecol(255, 255, 255), core = makecol(255, 0, 255);
  if (!selected) return {{1, dark, false}, {0, light, false}};
  /* The core first: its dark edges then cover what drawing it twice spilt. */
  return {{-1, core, true}, {0, core, true}, {1, core, true}, {-2, dark, false}, {2, dark, false}};
}

/* A small square, a dark edge around a light or core centre: a point's
 * centre, a curve's origin, the dots along a line's reach. */
void dot(BITMAP *target, int x, int y, int half, bool selected) {
  const int dark = makecol(0, 0, 0), inside = selected ? makecol(255, 0, 255) : makecol(255, 255, 255);
  rectfill(target, x - half - 1, y - half - 1, x + half + 1, y + half + 1, dark);
  rectfill(target, x - half, y - half, x + half, y + half, inside);
}

/* Coordinates clamped to what the library draws without overflow. */
int on_screen(int64_t v) { return static_cast<int>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

void draw_one(BITMAP *target, const SCENE_SOURCE &s, bool selected, const PICTURE_VIEW &view) {
  const int w = target->w, h = target->h;
  const int x = on_screen(window_x(view, s.x)), y = on_screen(window_y(view, s.y));
  const int r = on_screen(window_length(view.level, s.radius));
  const std::vector<STROKE> strokes = strokes_of(selected);
  const int centre = selected ? 3 : 2, reach_dot = selected ? 1 : 0;
  switch (s.shape) {
    case SHAPE_POINT:
      for (const STROKE &stroke : strokes) {
        if (r + stroke.offset < 0) continue;
        circle(target, x, y, r + stroke.offset, stroke.colour);
        if (stroke.core) circle(target, x + 1, y, r + stroke.offset, stroke.colour);
      }
      dot(target, x, y, centre, selected);
      break;
    case SHAPE_HLINE:
      for (const STROKE &stroke : strokes) hline(target, 0, y + stroke.offset, w - 1, stroke.colour);
      for (int c = 0; c < w; c += 8) {
        dot(target, c, on_screen(window_y(view, int64_t{s.y} - s.radius)), reach_dot, selected);
        dot(target, c, on_screen(window_y(view, int64_t{s.y} + s.radius)), reach_dot, selected);
      }
      break;
    case SHAPE_VLINE:
      for (const STROKE &stroke : strokes) vline(target, x + stroke.offset, 0, h - 1, stroke.colour);
      for (int row = 0; row < h; row += 8) {
        dot(target, on_screen(window_x(view, int64_t{s.x} - s.radius)), row, reach_dot, selected);
        dot(target, on_screen(window_x(view, int64_t{s.x} + s.radius)), row, reach_dot, selected);
      }
      break;
    case SHAPE_CURVE: {
      const std::vector<int32_t> rows = curve_rows(s, view.picture_width);
      /* The curve's row under each window column that shows the picture. */
      auto row_at = [&](int c, int64_t *row) {
        const int64_t column = picture_at(view.level, view.left + c);
        if (column < 0 || column >= static_cast<int64_t>(rows.size())) return false;
        *row = window_y(view, rows[static_cast<size_t>(column)]);
        return true;
      };
      for (const STROKE &stroke : strokes)
        for (int c = 1; c < w; c++) {
          int64_t from, to;
          if (row_at(c - 1, &from) && row_at(c, &to))
            line(target, c - 1, on_screen(from) + stroke.offset, c, on_screen(to) + stroke.offset, stroke.colour);
        }
      dot(target, on_screen(window_x(view, s.x_offset)), on_screen(window_y(view, s.y_offset)), centre, selected);
      break;
    }
    default:
      break; /* a flat source has no place: it shows in the status line only */
  }
}

}  // namespace

void draw_handles(BITMAP *target, const std::vector<SCENE_SOURCE> &sources, const std::vector<int32_t> &selected,
                  bool every, const PICTURE_VIEW &view) {
  for (size_t i = 0; every && i < sources.size(); i++)
    if (!std::binary_search(selected.begin(), selected.end(), static_cast<int32_t>(i)))
      draw_one(target, sources[i], false, view);
  for (int32_t i : selected)
    if (i >= 0 && static_cast<size_t>(i) < sources.size())
      draw_one(target, sources[static_cast<size_t>(i)], true, view);
}
