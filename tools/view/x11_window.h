/*
 * What the window needs of X11 beyond the library's own interface: a title
 * in UTF-8 (the library passes titles to X as ASCII, showing other letters
 * as "^"), the pointer's true place and shape, and a reason when no window
 * can be had.
 */
#ifndef VIEW_X11_WINDOW_H
#define VIEW_X11_WINDOW_H

#include <string>

/* Sets the window's title: the library's ASCII one and, on X11, the UTF-8
 * one (_NET_WM_NAME) that window managers show. A title that is not valid
 * UTF-8 gets the ASCII one only. */
void set_title_utf8(const std::string &title);

/* Where the pointer is in the window, asked of the X server itself: the
 * library adds up the pointer's movements, and misses those made before
 * its window had seen the pointer. Falls back to the library's mouse_x
 * and mouse_y off X11. */
void pointer_position(int *x, int *y);

/* The pointer's shapes over the window: what a press there would do. */
enum POINTER_SHAPE { POINTER_ARROW, POINTER_MOVE, POINTER_RESIZE, POINTER_CROSSHAIR };

/* Sets the pointer's shape over the window (on X11; elsewhere nothing).
 * Asks the X server only when the shape changes. */
void set_pointer_shape(POINTER_SHAPE shape);

/* Sends what was drawn on the screen to the X server now, rather than at
 * the library's next look at its connection (up to 10 ms later). */
void flush_display(void);

/* From now on an X error, on any connection of the program's, is said on
 * standard error and passed over, where Xlib would end the program and
 * lose every unsaved edit: a reader of the clipboard gone mid-transfer,
 * say, is no reason to stop. */
void pass_over_x_errors(void);

/* Why the library could not start on display: its own error when it gave
 * one, else what a connection to the X server itself says. */
std::string display_problem(const char *display);

#endif
