/*
 * The sources' handles as the editor marks them over the picture, in a
 * window's pixels: what each front end draws, in its own strokes, so that
 * the window and the page mark the same places.
 */
#ifndef EDIT_HANDLE_MARKS_H
#define EDIT_HANDLE_MARKS_H

#include <cstdint>
#include <utility>
#include <vector>

#include "scene_document.h"
#include "zoom.h"

enum HANDLE_MARK_KIND {
  MARK_CIRCLE,   /* a point's radius: centre (x, y), radius r */
  MARK_ROW,      /* an hline's row y, across the window */
  MARK_COLUMN,   /* a vline's column x, down the window */
  MARK_POLYLINE, /* a curve along its rows: points, one a window column where it shows */
  MARK_DOT       /* a square of half size r at (x, y): a centre, an origin, a dot along a line's reach */
};

struct HANDLE_MARK {
  HANDLE_MARK_KIND kind = MARK_DOT;
  bool selected = false;
  int64_t x = 0, y = 0, r = 0;
  std::vector<std::pair<int64_t, int64_t>> points;
};

/* Dots along a line's reach stand this many window pixels apart. */
#define REACH_DOT_SPACING 8

/* The marks of the sources (every one, or only the selected ones: indices
 * in file order) in a window of width x height showing view of the
 * picture, the unselected first: a point's centre and its radius as a
 * circle; a line's row or column with dots along the reach of its radius
 * either side; a curve along its rows (the engine's own sampling), its
 * origin marked. A flat level has no place, and no mark. */
std::vector<HANDLE_MARK> handle_marks(const std::vector<SCENE_SOURCE> &sources, const std::vector<int32_t> &selected,
                                      bool every, const PICTURE_VIEW &view, int32_t width, int32_t height);

#endif
