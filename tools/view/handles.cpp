/*
 * Handles: the editor core's marks (handle_marks.h) drawn in the window's
 * strokes.
 */
#include "handles.h"

#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "handle_marks.h"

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

void draw_mark(BITMAP *target, const HANDLE_MARK &mark) {
  const int x = on_screen(mark.x), y = on_screen(mark.y), r = on_screen(mark.r);
  const std::vector<STROKE> strokes = strokes_of(mark.selected);
  switch (mark.kind) {
    case MARK_CIRCLE:
      for (const STROKE &stroke : strokes) {
        if (r + stroke.offset < 0) continue;
        circle(target, x, y, r + stroke.offset, stroke.colour);
        if (stroke.core) circle(target, x + 1, y, r + stroke.offset, stroke.colour);
      }
      break;
    case MARK_ROW:
      for (const STROKE &stroke : strokes) hline(target, 0, y + stroke.offset, target->w - 1, stroke.colour);
      break;
    case MARK_COLUMN:
      for (const STROKE &stroke : strokes) vline(target, x + stroke.offset, 0, target->h - 1, stroke.colour);
      break;
    case MARK_POLYLINE:
      for (const STROKE &stroke : strokes)
        for (size_t i = 1; i < mark.points.size(); i++)
          line(target, on_screen(mark.points[i - 1].first), on_screen(mark.points[i - 1].second) + stroke.offset,
               on_screen(mark.points[i].first), on_screen(mark.points[i].second) + stroke.offset, stroke.colour);
      break;
    case MARK_DOT:
      dot(target, x, y, r, mark.selected);
      break;
  }
}

}  // namespace

void draw_handles(BITMAP *target, const std::vector<SCENE_SOURCE> &sources, const std::vector<int32_t> &selected,
                  bool every, const PICTURE_VIEW &view) {
  for (const HANDLE_MARK &mark : handle_marks(sources, selected, every, view, target->w, target->h))
    draw_mark(target, mark);
}
