/*
 * Drawing the timeline: a line for the loop, a tick a frame where they
 * are far enough apart to tell, the frame shown as a white bar, each mark
 * a diamond (the chosen one magenta, one being dragged where it would go).
 */
#include "timeline_strip.h"

#include "playback.h"

#define TIMELINE_ROWS 12 /* at scale 1 */

int timeline_height(int scale) { return TIMELINE_ROWS * scale; }

static void diamond(BITMAP *target, int x, int y, int size, int colour) {
  for (int d = 0; d <= size; d++) hline(target, x - (size - d), y - d, x + (size - d), colour);
  for (int d = 1; d <= size; d++) hline(target, x - (size - d), y + d, x + (size - d), colour);
}

void draw_timeline(BITMAP *frame, int top, const EDIT_SCENE *scene, const POINTER_MARKS &marks, int scale) {
  const int height = timeline_height(scale), bottom = top + height - 1, middle = top + height / 2;
  rectfill(frame, 0, top, frame->w - 1, bottom, makecol(32, 32, 40));
  if (!scene_moves(scene)) return;
  const TIMELINE_LAYOUT layout = timeline_layout(frame->w, scale);
  const int left = static_cast<int>(layout.left), right = static_cast<int>(layout.right);
  hline(frame, left, middle, right, makecol(120, 120, 130));
  for (int64_t x : timeline_ticks(scene, layout, scale))
    vline(frame, static_cast<int>(x), middle - scale, middle + scale, makecol(120, 120, 130));
  const int now = static_cast<int>(timeline_x(scene, layout, scene->time));
  rectfill(frame, now - (scale - 1) / 2, top + 1, now + scale / 2, bottom - 1, makecol(255, 255, 255));
  const int size = 3 * scale;
  for (double mark : timeline_marks(scene)) {
    const bool chosen = mark == scene->timeline_mark;
    diamond(frame, static_cast<int>(timeline_x(scene, layout, mark)), middle, size,
            chosen ? makecol(255, 0, 255) : makecol(255, 210, 0));
  }
  if (marks.timeline_from >= 0.0 && marks.timeline_to != marks.timeline_from) {
    const int x = static_cast<int>(timeline_x(scene, layout, marks.timeline_to));
    diamond(frame, x, middle, size, makecol(0, 255, 255));
  }
}
