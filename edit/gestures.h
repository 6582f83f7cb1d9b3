/*
 * The pointer's gestures, in the picture's coordinates: what a press takes
 * (a handle, a ring, a body; a second click at the same spot the next
 * source there), moving the selected sources (snapped with ctrl, on one
 * axis with shift), dragging a ring, the selecting rectangle, reordering
 * the list of sources, the wheel, double clicks. Each gesture in progress
 * is one alternative of GESTURE; what it draws over the picture comes back
 * as plain data (pointer_marks). A front end turns its window's events
 * into these calls.
 */
#ifndef EDIT_GESTURES_H
#define EDIT_GESTURES_H

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "commands.h"
#include "edit_scene.h"
#include "hit_test.h"
#include "modifiers.h"
#include "snap.h"
#include "source_geometry.h"

#define DOUBLE_CLICK_MS 400
#define DOUBLE_CLICK_REACH 4 /* window pixels the second press may be from the first */

/* A left-button event: where the pointer is in the picture, the modifiers
 * held (EDIT_SHIFT, EDIT_CTRL), when, and whether the button went down or
 * up with it (else the pointer moved, the button held or not). */
struct POINTER_EVENT {
  int64_t x = 0, y = 0;
  int mods = 0;
  std::chrono::steady_clock::time_point at;
  bool pressed = false, released = false, held = false;
};

/* The picture the pointer is over: its size, and how many picture pixels
 * a window pixel spans (the reaches of a press, a snap and a double click
 * are in window pixels). */
struct POINTER_CANVAS {
  int32_t width = 0, height = 0;
  double pixel = 1.0;
};

/* No gesture: the button is up, or its press took nothing. */
struct NO_GESTURE {};

/* The selected sources moving with the one pressed. */
struct MOVE_GESTURE {
  struct FROM {
    int32_t source;
    int64_t x, y;
  };
  int64_t start_x = 0, start_y = 0; /* where the press was */
  int64_t from_x = 0, from_y = 0;   /* the pressed source's place then */
  SOURCES before;                   /* the sources then, for undo and escape */
  SOURCES shown;                    /* and as the picture showed them, which the move changes */
  std::vector<FROM> group_from;     /* every selected source's place then */
  bool duplicated = false;          /* an alt+drag: the selection's copies move, */
  SOURCES with_copies;              /* these are the sources the move starts from, */
  std::vector<int32_t> originals;   /* and this was the selection, */
  int32_t original_shown = -1;      /* the one the status line showed */
};

/* A ring dragged: the pressed source's radius follows the pointer's
 * distance from its centre line. */
struct RING_GESTURE {
  SOURCES before, shown;
  int32_t from_radius = 0;
  double from_distance = 0;  /* the press's distance from the centre line */
  std::vector<int32_t> rows; /* a curve's rows, to measure by */
};

/* A drag from nothing: a rectangle selecting what lies in it, besides
 * base (what was selected, when shift began it). */
struct BAND_GESTURE {
  int64_t start_x = 0, start_y = 0;
  std::vector<int32_t> base;
  PICTURE_RECT rect;
};

/* A press on a row of the list of sources, which a release on another row
 * moves there: the row pressed, and the one the pointer is over now (-1:
 * off the list, where a release moves nothing). */
struct LIST_GESTURE {
  int32_t from = -1;
  int32_t to = -1;
};

/* A press on the timeline: on a mark, its keyframes dragged in time from
 * `from` to where the pointer is now, `to`; elsewhere, the frame shown
 * follows the pointer. */
struct TIMELINE_GESTURE {
  bool on_mark = false;
  double from = 0.0, to = 0.0;
};

using GESTURE = std::variant<NO_GESTURE, MOVE_GESTURE, RING_GESTURE, BAND_GESTURE, LIST_GESTURE, TIMELINE_GESTURE>;

/* The pointer across events: the gesture in progress, the lines a move
 * snapped to, and the last press, to tell a double click and a second
 * click at the same spot. */
struct EDIT_POINTER {
  GESTURE gesture;
  SNAP_GUIDE guide;
  std::vector<SOURCE_HIT> hits; /* what lay under the last press */
  bool cycle = false;           /* its release, if the pointer stays, selects the next of them */
  std::chrono::steady_clock::time_point last_press;
  int64_t last_x = 0, last_y = 0;
  int32_t last_pick = -1;    /* what it picked (-1 once the pointer has moved away, a drag) */
  bool double_click = false; /* the press down now is a double click's second, so far */
  bool dragged = false;      /* the pointer has moved away from the press */
  bool toggle_off = false;   /* a shift+press on a selected source: its release, if nothing was dragged, deselects it */
};

/* What an event asks of the front end besides a redraw. */
struct POINTER_OUTCOME {
  bool redraw = false;
  bool open_box = false;    /* a double click: the box of the selected source */
  std::string message;      /* for the status line, or "" */
  int pan_x = 0, pan_y = 0; /* steps to pan the view by: right and down are positive */
};

/* What the gestures draw over the picture, in the picture's coordinates:
 * the rectangle being drawn (or empty) and the lines snapped to. */
struct POINTER_MARKS {
  PICTURE_RECT band;
  SNAP_GUIDE guide;
  /* A row of the list dragged: from where, and to which row's place (-1:
   * none, or nowhere). */
  int32_t list_from = -1, list_to = -1;
  /* A mark of the timeline dragged: from its time to where it would go
   * (both -1: none). */
  double timeline_from = -1.0, timeline_to = -1.0;
};

/* One left-button event on the picture (see POINTER_EVENT). The scene
 * must be editable. A press while a gesture is under way (its release was
 * never seen) ends that gesture first, as a key does (pointer_end_for_key). */
POINTER_OUTCOME pointer_left(EDIT_SCENE *scene, EDIT_POINTER *pointer, const POINTER_CANVAS &canvas,
                             const POINTER_EVENT &event);

/* Wheel notches (up is positive) at (x, y) of the picture, without ctrl,
 * which zooms: over a selected source's disc, ring or reach, the selected
 * sources' radius, by 1 a notch (with shift, by 10); elsewhere, and
 * anywhere while a gesture of pointer is under way (which holds the
 * sources as they were at its press), a pan of the view (POINTER_OUTCOME's
 * pan_x, pan_y). */
POINTER_OUTCOME pointer_wheel(EDIT_SCENE *scene, const EDIT_POINTER &pointer, const POINTER_CANVAS &canvas, int64_t x,
                              int64_t y, int notches, int mods);

/* A press on row of the list of sources (-1: none): selects its source,
 * with shift adds it or takes it out; a release on row to of the list (-1:
 * off the list, which moves nothing) moves the pressed one there, one
 * change. */
POINTER_OUTCOME list_press(EDIT_SCENE *scene, EDIT_POINTER *pointer, int32_t row, int mods);
POINTER_OUTCOME list_release(EDIT_SCENE *scene, EDIT_POINTER *pointer, int32_t to);

/* The pointer over row to of the list (-1: off it) while a row is
 * dragged: where its release would move it, for the list to show. */
void list_hover(EDIT_POINTER *pointer, int32_t to);

/* i: whether the eyedropper may start (*starts), and what the status line
 * says: how to go on, or why not (nothing selected, or no scene to edit). */
std::string eyedropper_start(const EDIT_SCENE *scene, bool *starts);

/* The eyedropper's click: the picture's pixel there, (r, g, b) as drawn,
 * becomes every selected source's colour, one change. Returns what the
 * status line says. */
std::string take_colour(EDIT_SCENE *scene, int r, int g, int b);

/* Whether a gesture is in progress (a button held since a press that took
 * something). */
bool pointer_busy(const EDIT_POINTER &pointer);

/* Ends the gesture in progress: a move or a ring drag becomes one change
 * of the history; a rectangle selects what lies in it. */
void pointer_finish(EDIT_SCENE *scene, EDIT_POINTER *pointer);

/* The key of command pressed, the button perhaps held: unless it is
 * escape's (which cancels), a gesture under way ends first, as its
 * release would end it there (a drag one change, a rectangle its
 * selection; a row of the list or a mark of the timeline stays where it
 * was), so that the command acts on the scene as the drag left it, and
 * the release to come does nothing more. */
void pointer_end_for_key(EDIT_SCENE *scene, EDIT_POINTER *pointer, EDIT_COMMAND_ID command);

/* Escape during a gesture: a move or a ring drag puts the sources back as
 * they were at the press, a rectangle the selection; nothing is recorded.
 * Returns whether there was a gesture to cancel. */
bool pointer_cancel(EDIT_SCENE *scene, EDIT_POINTER *pointer);

/* What escape lets go of, the innermost first: the help, a gesture (as
 * pointer_cancel), the eyedropper, the timeline's chosen mark, the
 * selection. */
enum CANCELLED {
  CANCELLED_HELP,
  CANCELLED_GESTURE,
  CANCELLED_EYEDROPPER,
  CANCELLED_MARK,
  CANCELLED_SELECTION,
  CANCELLED_NOTHING
};

/* Escape: lets go of the innermost of what is under way, the help and the
 * eyedropper being the front end's to close when they are open, and says
 * which. */
CANCELLED cancel_innermost(EDIT_SCENE *scene, EDIT_POINTER *pointer, bool help_open, bool eyedropper);

/* What escape with nothing to let go of says; quit_how is the front end's
 * way to quit ("ctrl+q quits"). */
std::string nothing_to_cancel(const std::string &quit_how);

/* Drops the gesture in progress unrecorded (the scene was read again, or
 * a box took the mouse). */
void pointer_forget(EDIT_POINTER *pointer);

POINTER_MARKS pointer_marks(const EDIT_POINTER &pointer);

/* What a press at (x, y) would do, for the pointer's shape. */
enum PRESS_EFFECT { PRESS_SELECTS_NOTHING, PRESS_MOVES, PRESS_RESIZES };
PRESS_EFFECT what_a_press_does(const EDIT_SCENE *scene, const POINTER_CANVAS &canvas, int64_t x, int64_t y);

#endif
