/*
 * Zoom: how the window's pixels map onto the picture's. The picture is
 * shown 2^level times as large (below 0, smaller), each window pixel
 * showing exactly one picture pixel, never a blend: zoomed in, a block of
 * window pixels shows one picture pixel; zoomed out, a window pixel shows
 * the picture pixel at its top-left corner. Around the picture lies a
 * margin where sources outside it can still be seen and grabbed.
 */
#ifndef EDIT_ZOOM_H
#define EDIT_ZOOM_H

#include <cstdint>
#include <string>

/* From 1/16 to 16 times. */
#define ZOOM_LEAST (-4)
#define ZOOM_MOST 4

/* How a window shows the picture: window pixel (i, j) is pixel
 * (left + i, top + j) of the picture drawn at its zoom level. */
struct PICTURE_VIEW {
  int32_t level = 0;
  int64_t left = 0, top = 0;
  int32_t picture_width = 0, picture_height = 0;
};

/* The picture's pixel (column or row) that zoomed pixel z shows. */
int64_t picture_at(int32_t level, int64_t z);

/* The first zoomed pixel that shows picture pixel p or one after it: the
 * zoomed picture's pixels [zoomed_edge(a), zoomed_edge(b)) show exactly
 * the picture's [a, b). */
int64_t zoomed_edge(int32_t level, int64_t p);

/* The window's column (or row) of picture pixel p: the middle of its
 * block zoomed in, the window pixel it falls in zoomed out. */
int64_t window_x(const PICTURE_VIEW &view, int64_t p);
int64_t window_y(const PICTURE_VIEW &view, int64_t p);

/* A length of the picture's pixels in window pixels (rounded down). */
int64_t window_length(int32_t level, int64_t length);

/* How many picture pixels a window pixel spans: reaches the user aims
 * within are measured in window pixels. */
double picture_per_window(int32_t level);

/* The picture's pixel that window pixel (x, y) shows, whether or not it
 * lies inside the picture. */
void view_to_picture(const PICTURE_VIEW &view, int64_t x, int64_t y, int64_t *px, int64_t *py);

/* Moves the view to (left, top) as near as its range allows: the window
 * may go past each edge of the zoomed picture by half its own size. The
 * window is width x height. Returns whether the view moved. */
bool view_pan_to(PICTURE_VIEW *view, int32_t width, int32_t height, int64_t left, int64_t top);

/* Zooms to level (within ZOOM_LEAST..ZOOM_MOST) keeping the picture's
 * pixel under window pixel (x, y) under it. Returns whether it changed. */
bool view_zoom_about(PICTURE_VIEW *view, int32_t width, int32_t height, int32_t level, int64_t x, int64_t y);

/* The largest zoom at which the whole picture fits the window, the
 * picture in the window's middle. */
void view_fit(PICTURE_VIEW *view, int32_t width, int32_t height);

/* The view a window opens with: a picture smaller than the window at the
 * largest power-of-two zoom at which it fits whole (at most ZOOM_MOST),
 * any other at 1:1; its top-left pixel at the window's top-left. */
void view_open(PICTURE_VIEW *view, int32_t width, int32_t height);

/* 1:1, the picture's top-left pixel at the window's top-left. */
void view_actual_size(PICTURE_VIEW *view);

/* The margin's squares: MARGIN_CHECK window pixels a side, fixed to the
 * zoomed picture so that a part drawn after a pan matches its
 * neighbours, in two greys. */
#define MARGIN_CHECK_SHIFT 3
#define MARGIN_CHECK (1 << MARGIN_CHECK_SHIFT)
struct MARGIN_GREY {
  int r, g, b;
};
const MARGIN_GREY MARGIN_DARK = {52, 52, 56}, MARGIN_LIGHT = {68, 68, 72};

/* Whether window pixel (x, y), outside the picture, is in a light square. */
bool margin_light(const PICTURE_VIEW &view, int64_t x, int64_t y);

/* Window pixels a notch of the wheel pans, off the sources. */
#define WHEEL_PAN_PIXELS 48

/* An arrow key's pan ("left", "right", "up" or "down"): a quarter of the
 * window of width x height. Returns whether the view moved. */
bool view_pan_by_key(PICTURE_VIEW *view, int32_t width, int32_t height, const char *key);

/* "25%", "100%", "1600%". */
const char *zoom_name(int32_t level);

/* What the status line says of a new zoom, with the front end's name of
 * the 1:1 key: "zoom 200%; 0 shows the whole picture, ctrl+1 1:1". */
std::string zoom_said(int32_t level, const std::string &actual_size_key);

/* What a window of width x height showing the picture as view does is
 * titled with, after the file's name: " (320x240 at 200%)" for a small
 * picture whole from its corner, " (0,0 to 639,479 of 1280x960 at 50%)"
 * for a part, "" for the whole at 1:1. */
std::string view_title(const PICTURE_VIEW &view, int32_t width, int32_t height);

#endif
