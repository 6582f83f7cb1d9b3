/*
 * What the keys and the mouse ask of the viewer. The handlers make edits
 * and saves themselves, and tell the loop what is left for it (quit,
 * reload, show another scene, redraw) in a VIEW_REQUEST.
 */
#ifndef VIEW_VIEW_INPUT_H
#define VIEW_VIEW_INPUT_H

#include <cstdint>
#include <optional>
#include <vector>

#include "commands.h"
#include "edit_scene.h"
#include "gestures.h"
#include "input_queue.h"
#include "view_window.h"

/* mouse_b's bits. */
#define LEFT_BUTTON 1
#define RIGHT_BUTTON 2
#define MIDDLE_BUTTON 4

/* The mouse's gestures: the left button's, which are the editor's, and a
 * drag of the middle button, or of the left one with space held, which
 * pans: the button, where it began on the window, and the window's place
 * on the zoomed picture then. Space shows the next scene when it is let
 * go, unless it panned meanwhile. */
struct VIEW_POINTER {
  EDIT_POINTER pointer;
  bool panning = false;
  int pan_button = 0;
  int pan_x = 0, pan_y = 0;
  int64_t pan_left = 0, pan_top = 0;
  bool space_down = false, space_panned = false;
};

/* What the keys and the mouse ask of the loop, all at once: a burst of
 * presses made while a large picture was drawn costs one more drawing,
 * not one each. */
struct VIEW_REQUEST {
  bool quit = false;
  bool reload = false;
  bool redraw = false;
  int step = 0;                     /* scenes forward (or back, when negative) */
  std::optional<EDIT_PRESS> chosen; /* an item of the right click's menu, to run as its key */
};

/* ctrl+q, ctrl+w or the close box: quits,
 * unless changes would be lost and this is the first time of asking; the
 * question names every scene with unsaved changes, and again, the key or
 * box to press again ("ctrl+q", "the close box"). */
void ask_to_quit(const std::vector<EDIT_SCENE> &scenes, VIEW_WINDOW *window, VIEW_REQUEST *request,
                 const std::string &again);

/* The file was saved by someone else since the window last read or wrote
 * it: the next ctrl+s asks before overwriting that. */
void note_change_on_disk(EDIT_SCENE *scene, VIEW_WINDOW *window);

/* The box of every key of the selected source, or with none selected the
 * box of the scene's size; what it gives is one change. */
void open_source_box(EDIT_SCENE *scene, VIEW_WINDOW *window);

/* One key press, on the scene shown. */
void handle_key(KEY_PRESS press, std::vector<EDIT_SCENE> &scenes, EDIT_SCENE *scene, VIEW_WINDOW *window,
                VIEW_POINTER *drag, VIEW_REQUEST *request);

/* A command's key pressed at (press.x, press.y) of the picture: a key, or
 * an item of the right click's menu. */
void run_press(const EDIT_PRESS &press, std::vector<EDIT_SCENE> &scenes, EDIT_SCENE *scene, VIEW_WINDOW *window,
               VIEW_POINTER *drag, VIEW_REQUEST *request);

/* A gesture of the left button ends: a move becomes one change. */
void end_drag(EDIT_SCENE *scene, VIEW_POINTER *drag);

/* One mouse event, measured from the mouse as the last one left it
 * (window->mouse). */
void handle_mouse(EDIT_SCENE *scene, VIEW_WINDOW *window, VIEW_POINTER *drag, const INPUT_EVENT &event,
                  VIEW_REQUEST *request);

#endif
