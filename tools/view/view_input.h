/*
 * What the keys and the mouse ask of the viewer. The handlers make edits
 * and saves themselves, and tell the loop what is left for it (quit,
 * reload, show another scene, redraw) in a VIEW_REQUEST.
 */
#ifndef VIEW_VIEW_INPUT_H
#define VIEW_VIEW_INPUT_H

#include <cstdint>
#include <vector>

#include "hit_test.h"
#include "input_queue.h"
#include "view_scene.h"
#include "view_window.h"

/* mouse_b's bits. */
#define LEFT_BUTTON 1
#define MIDDLE_BUTTON 4

/* A left-button drag in progress, in the picture's coordinates. */
struct VIEW_DRAG {
  bool on = false;
  int64_t start_x = 0, start_y = 0; /* where the press was */
  int64_t from_x = 0, from_y = 0;   /* the source's place then */
  SOURCES before;                   /* the sources then, for undo */
  SOURCES shown;                    /* and as the picture showed them, which the drag changes */
  /* A press on a ring drags the radius: the radius then, how far the
   * press was from the centre line, and a curve's rows to measure by. */
  bool resizing = false;
  int32_t from_radius = 0;
  double from_distance = 0;
  std::vector<int32_t> rows;
  /* What lay under the press, and whether its release, if the pointer
   * stays, selects the next of them (a second click at the same spot). */
  std::vector<SOURCE_HIT> hits;
  bool cycle = false;
  /* Every selected source moves with the one pressed: each one's place
   * then. */
  struct FROM {
    int32_t source;
    int64_t x, y;
  };
  std::vector<FROM> group_from;
  /* A drag that began on nothing draws a rectangle, which selects what
   * lies in it, besides what was selected then (shift) or instead. */
  bool band = false;
  std::vector<int32_t> band_base;
  /* A press on the list of sources: the source of its row, which a drag
   * to another row moves there. */
  int32_t list_from = -1;
  Clock::time_point last_press; /* to tell a double click: when and where the last press was, */
  int64_t last_x = 0, last_y = 0;
  int32_t last_pick = -1;    /* and what it picked (-1 once the pointer has moved away, a drag) */
  bool double_click = false; /* the press down now is a double click's second, so far */
  /* A middle-button drag, which pans: where it began, on the window, and
   * the window's place on the zoomed picture then. */
  bool panning = false;
  int pan_x = 0, pan_y = 0;
  int64_t pan_left = 0, pan_top = 0;
};

#define DOUBLE_CLICK_MS 400
#define DOUBLE_CLICK_REACH 4 /* window pixels the second press may be from the first */

/* What the keys and the mouse ask of the loop, all at once: a burst of
 * presses made while a large picture was drawn costs one more drawing,
 * not one each. */
struct VIEW_REQUEST {
  bool quit = false;
  bool reload = false;
  bool redraw = false;
  int step = 0; /* scenes forward (or back, when negative) */
};

/* What the status line says to an edit of a scene under an error box. */
extern const char NOT_EDITABLE[];

/* Escape with nothing selected, or the close box: quits, unless changes
 * would be lost and this is the first time of asking; the question names
 * every scene with unsaved changes, and the key or box to press again. */
void ask_to_quit(const std::vector<VIEW_SCENE> &scenes, VIEW_WINDOW *window, VIEW_REQUEST *request, bool close_box);

/* The file was saved by someone else since the window last read or wrote
 * it: the next ctrl+s asks before overwriting that. */
void note_change_on_disk(VIEW_SCENE *scene, VIEW_WINDOW *window);

/* The box of every key of the selected source, or with none selected the
 * box of the scene's size; what it gives is one change. */
void open_source_box(VIEW_SCENE *scene, VIEW_WINDOW *window);

/* One key press, on the scene shown. */
void handle_key(KEY_PRESS press, std::vector<VIEW_SCENE> &scenes, VIEW_SCENE *scene, VIEW_WINDOW *window,
                VIEW_REQUEST *request);

/* A drag of the left button ends: the source's move becomes one change. */
void end_drag(VIEW_SCENE *scene, VIEW_DRAG *drag);

/* One mouse event, measured from the mouse as the last one left it
 * (window->mouse). */
void handle_mouse(VIEW_SCENE *scene, VIEW_WINDOW *window, VIEW_DRAG *drag, const INPUT_EVENT &event,
                  VIEW_REQUEST *request);

#endif
