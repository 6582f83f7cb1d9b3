/*
 * Zoom: whole-number arithmetic only, so that every window pixel maps onto
 * one picture pixel the same way wherever it is computed (drawing,
 * handles, the pointer). Every factor is a power of two: a division is a
 * shift, which the compilers this builds with make arithmetic, rounding
 * toward minus infinity for negative coordinates too.
 */
#include "zoom.h"

#include <algorithm>
#include <cstring>

namespace {

/* a / 2^k, rounded down; rounded up. */
int64_t floor_shift(int64_t a, int32_t k) { return a >> k; }
int64_t ceil_shift(int64_t a, int32_t k) { return -(-a >> k); }

/* The zoomed picture's size along an axis of size pixels. */
int64_t zoomed_size(int32_t level, int64_t size) { return zoomed_edge(level, size); }

/* The range of an axis's view offset: a window of size pixels may go past
 * each end of a zoomed picture zoomed pixels long by half its size. */
int64_t clamp_offset(int64_t offset, int64_t zoomed, int64_t size) {
  const int64_t least = std::min<int64_t>(0, zoomed - size) - size / 2;
  const int64_t most = std::max<int64_t>(0, zoomed - size) + size / 2;
  return std::max(least, std::min(offset, most));
}

}  // namespace

int64_t picture_at(int32_t level, int64_t z) { return level >= 0 ? floor_shift(z, level) : z << -level; }

int64_t zoomed_edge(int32_t level, int64_t p) { return level >= 0 ? p << level : ceil_shift(p, -level); }

static int64_t window_of(int32_t level, int64_t p) {
  return level >= 0 ? (p << level) + ((INT64_C(1) << level) / 2) : floor_shift(p, -level);
}

int64_t window_x(const PICTURE_VIEW &view, int64_t p) { return window_of(view.level, p) - view.left; }
int64_t window_y(const PICTURE_VIEW &view, int64_t p) { return window_of(view.level, p) - view.top; }

int64_t window_length(int32_t level, int64_t length) {
  return level >= 0 ? length << level : floor_shift(length, -level);
}

double picture_per_window(int32_t level) {
  return level >= 0 ? 1.0 / static_cast<double>(INT64_C(1) << level) : static_cast<double>(INT64_C(1) << -level);
}

void view_to_picture(const PICTURE_VIEW &view, int64_t x, int64_t y, int64_t *px, int64_t *py) {
  *px = picture_at(view.level, view.left + x);
  *py = picture_at(view.level, view.top + y);
}

/* Puts the view at (left, top), as near as its range allows. */
static void place(PICTURE_VIEW *view, int32_t width, int32_t height, int64_t left, int64_t top) {
  view->left = clamp_offset(left, zoomed_size(view->level, view->picture_width), width);
  view->top = clamp_offset(top, zoomed_size(view->level, view->picture_height), height);
}

bool view_pan_to(PICTURE_VIEW *view, int32_t width, int32_t height, int64_t left, int64_t top) {
  const PICTURE_VIEW was = *view;
  place(view, width, height, left, top);
  return view->left != was.left || view->top != was.top;
}

/* Zoomed pixel z at level from, at level to: the first zoomed pixel that
 * shows what z showed, so that the picture's pixel under the pointer
 * stays under it, and a zoom in and out again comes back to the start. */
static int64_t rezoomed(int64_t z, int32_t from, int32_t to) {
  return to >= from ? z << (to - from) : floor_shift(z, from - to);
}

bool view_zoom_about(PICTURE_VIEW *view, int32_t width, int32_t height, int32_t level, int64_t x, int64_t y) {
  level = std::max(ZOOM_LEAST, std::min(level, ZOOM_MOST));
  if (level == view->level) return false;
  const int64_t left = rezoomed(view->left + x, view->level, level) - x;
  const int64_t top = rezoomed(view->top + y, view->level, level) - y;
  view->level = level;
  place(view, width, height, left, top);
  return true;
}

void view_fit(PICTURE_VIEW *view, int32_t width, int32_t height) {
  int32_t level = ZOOM_MOST;
  while (level > ZOOM_LEAST &&
         (zoomed_size(level, view->picture_width) > width || zoomed_size(level, view->picture_height) > height))
    level--;
  view->level = level;
  place(view, width, height, floor_shift(zoomed_size(level, view->picture_width) - width, 1),
        floor_shift(zoomed_size(level, view->picture_height) - height, 1));
}

void view_open(PICTURE_VIEW *view, int32_t width, int32_t height) {
  int32_t level = 0;
  while (level < ZOOM_MOST && zoomed_size(level + 1, view->picture_width) <= width &&
         zoomed_size(level + 1, view->picture_height) <= height)
    level++;
  view->level = level;
  view->left = view->top = 0;
}

void view_actual_size(PICTURE_VIEW *view) {
  view->level = 0;
  view->left = view->top = 0;
}

const char *zoom_name(int32_t level) {
  static const char *const names[] = {"6.25%", "12.5%", "25%", "50%", "100%", "200%", "400%", "800%", "1600%"};
  return names[std::max(ZOOM_LEAST, std::min(level, ZOOM_MOST)) - ZOOM_LEAST];
}

bool margin_light(const PICTURE_VIEW &view, int64_t x, int64_t y) {
  return (((view.left + x) >> MARGIN_CHECK_SHIFT ^ (view.top + y) >> MARGIN_CHECK_SHIFT) & 1) != 0;
}

bool view_pan_by_key(PICTURE_VIEW *view, int32_t width, int32_t height, const char *key) {
  const int64_t across = width / 4, down = height / 4;
  const int64_t dx = std::strcmp(key, "left") == 0 ? -across : std::strcmp(key, "right") == 0 ? across : 0;
  const int64_t dy = std::strcmp(key, "up") == 0 ? -down : std::strcmp(key, "down") == 0 ? down : 0;
  return view_pan_to(view, width, height, view->left + dx, view->top + dy);
}

std::string zoom_said(int32_t level, const std::string &actual_size_key) {
  return std::string("zoom ") + zoom_name(level) + "; 0 shows the whole picture, " + actual_size_key + " 1:1";
}

std::string view_title(const PICTURE_VIEW &v, int32_t width, int32_t height) {
  const std::string at = v.level != 0 ? std::string(" at ") + zoom_name(v.level) : std::string();
  const std::string size = std::to_string(v.picture_width) + "x" + std::to_string(v.picture_height);
  /* A small picture as it opens: whole, not zoomed out, from the corner. */
  if (v.level >= 0 && v.left == 0 && v.top == 0 && zoomed_edge(v.level, v.picture_width) <= width &&
      zoomed_edge(v.level, v.picture_height) <= height &&
      (v.level > 0 || v.picture_width < width || v.picture_height < height))
    return " (" + size + at + ")";
  if (v.level == 0 && v.left == 0 && v.top == 0 && width >= v.picture_width && height >= v.picture_height) return "";
  int64_t x0, y0, x1, y1;
  view_to_picture(v, 0, 0, &x0, &y0);
  view_to_picture(v, width - 1, height - 1, &x1, &y1);
  return " (" + std::to_string(x0) + "," + std::to_string(y0) + " to " + std::to_string(x1) + "," + std::to_string(y1) +
         " of " + size + at + ")";
}
