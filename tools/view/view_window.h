/*
 * The viewer's window: one picture for whichever scene is shown, the frame
 * that goes on the screen with the editor's marks over the picture and the
 * status strip below it, the part of a large picture it shows, and the
 * status line's message.
 */
#ifndef VIEW_VIEW_WINDOW_H
#define VIEW_VIEW_WINDOW_H

#include <allegro.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "edit_scene.h"
#include "gestures.h"
#include "handles.h"
#include "input_queue.h"
#include "snap.h"
#include "source_geometry.h"
#include "zoom.h"

using Clock = std::chrono::steady_clock;

/* What the editor draws over the picture and in the strip: at first the
 * selected source's handles and the status line; h shows every source's,
 * and then nothing at all (the picture alone, but for an error box or the
 * help, and an empty strip). */
enum VIEW_MARKS { MARKS_SELECTED, MARKS_ALL, MARKS_NONE };

#define MESSAGE_SECONDS 4 /* how long a message stays in the status line */

/* What the window last drew, so that the next drawing redoes only what
 * changed: one picture for whichever scene is shown, so memory depends on
 * the window's size, not on how many scenes there are. */
struct VIEW_CACHE {
  BITMAP *frame = nullptr;                /* the whole window: the picture with marks over it, the strip below */
  BITMAP *picture = nullptr;              /* the window's view of the picture of picture_of's sources */
  PICTURE_VIEW drawn_view;                /* the window's view when the picture was drawn */
  const EDIT_SCENE *picture_of = nullptr; /* none: the picture shows nothing current */
  SOURCES drawn_sources;                  /* picture_of's sources as the picture shows them */
  /* What changed in the picture since the frame last went on the screen
   * (in the window's coordinates), or all of it; and what was drawn over
   * it then. The screen gets only what changed while the marks are the
   * same, and the strip. */
  PICTURE_RECT dirty;
  bool dirty_all = true;
  std::string shown_marks;
  bool cut_short = false; /* the last render met escape held down */
};

/* What the window shows besides the picture, as the user chose it. */
struct VIEW_MODE {
  VIEW_MARKS marks = MARKS_SELECTED; /* what the editor draws over the picture: h */
  int help_page = 0;                 /* F1: the help's page shown, from 1; 0 for none */
  int help_pages = 1;                /* how many pages the help took when last drawn */
  bool eyedropper = false;           /* i: the next click takes the colour of the picture's pixel under it */
  bool list = false;                 /* l: the list of sources along the right edge */
  int32_t list_first = 0;            /* the source on its top row */
  int32_t list_followed = -1;        /* the selected source it last scrolled to */
};

/* A second press that a first one asked for: to quit, to overwrite a file
 * changed on disk, to discard changes and reload. */
struct VIEW_QUESTIONS {
  bool quit = false, overwrite = false, reload = false;
};

/* The window: what it last drew, its modes and questions, the part of the
 * picture it shows (a picture larger than the screen a window's worth at a
 * time; zoomed out, whole, with a margin around it), the status line, and
 * the mouse as last seen. */
struct VIEW_WINDOW {
  VIEW_CACHE cache;
  VIEW_MODE mode;
  VIEW_QUESTIONS asked;
  int text_scale = 1;       /* of the editor's text (view_text.h) */
  PICTURE_VIEW view;        /* the whole picture's size, and which part shows at what zoom */
  bool size_option = false; /* its size came from --size */
  std::string message;      /* in the status line until message_until */
  std::string message_said; /* the last message too long for the strip, said on standard error */
  Clock::time_point message_until;
  std::string title;
  MOUSE_STATE mouse{};         /* the mouse as of the last event handled */
  POINTER_MARKS gesture_marks; /* what the gesture in progress draws: a rectangle, the lines snapped to */
  bool mouse_resync = false;   /* a box had the mouse: what it did there is not the picture's */
};

/* One thread per core: a large window redraws the sooner. */
int32_t window_threads(void);

/* Puts message in the status line for MESSAGE_SECONDS. */
void say(VIEW_WINDOW *window, const std::string &message);

/* Puts the window's top-left at the zoomed picture's pixel (left, top),
 * as near as the view's range allows (zoom.h). Returns whether the view
 * moved. */
bool pan_to(VIEW_WINDOW *window, int64_t left, int64_t top);

/* Where the pointer was at the last event handled, in the picture's
 * coordinates. */
void pointer_on_picture(const VIEW_WINDOW *window, int64_t *x, int64_t *y);

/* How many picture pixels a window pixel spans at the window's zoom. */
double window_pixel(const VIEW_WINDOW *window);

/* Says the zoom the window shows, and how to see all or come back. */
void say_zoom(VIEW_WINDOW *window);

/* Renders the scene's sources into the picture, unless it shows them
 * already. */
void update_picture(const EDIT_SCENE *scene, VIEW_WINDOW *window);

/* The picture of the scene (drawn first unless it shows it already), or
 * black, with what goes over it; then all at once on the screen. With no
 * overlay, selection, message or error, exactly the picture. */
void show_scene(EDIT_SCENE *scene, VIEW_WINDOW *window);

/* "* name (part) - gradient-view", set when it changes. */
void set_title(const EDIT_SCENE *scene, VIEW_WINDOW *window);

#endif
