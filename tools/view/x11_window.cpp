/*
 * X11 through the library's own handles (xalleg.h), taken under its lock,
 * since its input thread talks to the same connection. The title belongs
 * to wm_window, the top-level window the window manager sees.
 */
#include "x11_window.h"

#include <X11/cursorfont.h>
#include <allegro.h>
#include <xalleg.h>

#include <cstdio>

/* Whether text is well-formed UTF-8 (no overlong forms checked: X only
 * shows it). */
static bool is_utf8(const std::string &text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give how many continuation bytes follow: 0xC3 >> 5 is 6, so one. 4
    // marks a byte that cannot lead, such as a stray 0x80.
    const size_t follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
    // What is left counts the lead byte too, so it must exceed follow: text ending in a lone 0xC3
    // has 1 left against 1 and is refused, which keeps text[i + k] inside the string.
    if (follow == 4 || text.size() - i <= follow) return false;
    for (size_t k = 1; k <= follow; k++)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += follow + 1;
  }
  return true;
}

void set_title_utf8(const std::string &title) {
  // Done before the checks, so every early return below still leaves a title.
  set_window_title(title.c_str());
  if (!system_driver || system_driver->id != SYSTEM_XWINDOWS || !is_utf8(title)) return;
  XLOCK();
  if (_xwin.display && _xwin.wm_window) {
    Atom name = XInternAtom(_xwin.display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(_xwin.display, "UTF8_STRING", False);
    // Format 8 counts the length in bytes, so the size goes in without a terminating zero.
    XChangeProperty(_xwin.display, _xwin.wm_window, name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title.data()), static_cast<int>(title.size()));
    XFlush(_xwin.display);
  }
  XUNLOCK();
}

void pointer_position(int *x, int *y) {
  *x = mouse_x;
  *y = mouse_y;
  if (!system_driver || system_driver->id != SYSTEM_XWINDOWS) return;
  XLOCK();
  if (_xwin.display && _xwin.window) {
    Window root, child;
    int root_x, root_y, window_x, window_y;
    unsigned int buttons;
    // False means the pointer is on another screen; *x and *y then keep the library's values.
    // Places outside the window come back as they are, negative ones included.
    if (XQueryPointer(_xwin.display, _xwin.window, &root, &child, &root_x, &root_y, &window_x, &window_y, &buttons)) {
      *x = window_x;
      *y = window_y;
    }
  }
  XUNLOCK();
}

void set_pointer_shape(POINTER_SHAPE shape) {
  static POINTER_SHAPE shown = POINTER_ARROW;
  static Cursor cursors[4] = {None, None, None, None};
  if (shape == shown || !system_driver || system_driver->id != SYSTEM_XWINDOWS) return;
  // Indexed by POINTER_SHAPE, so the order must follow that enum, and a new shape needs an entry
  // here and in cursors.
  static const unsigned int fonts[4] = {XC_left_ptr, XC_fleur, XC_sizing, XC_crosshair};
  XLOCK();
  if (_xwin.display && _xwin.window) {
    if (cursors[shape] == None) cursors[shape] = XCreateFontCursor(_xwin.display, fonts[shape]);
    XDefineCursor(_xwin.display, _xwin.window, cursors[shape]);
    XFlush(_xwin.display);
    // Recorded only once sent: a call made before the window exists is tried again by the next
    // one.
    shown = shape;
  }
  XUNLOCK();
}

static int say_x_error(Display *display, XErrorEvent *error) {
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  fprintf(stderr, "gradient-view: an X error passed over: %s (request %d.%d)\n", text, error->request_code,
          error->minor_code);
  return 0;
}

void pass_over_x_errors(void) { XSetErrorHandler(say_x_error); }

void flush_display(void) {
  if (!system_driver || system_driver->id != SYSTEM_XWINDOWS) return;
  XLOCK();
  if (_xwin.display) XFlush(_xwin.display);
  XUNLOCK();
}

std::string display_problem(const char *display) {
  if (allegro_error[0]) return allegro_error;
  // A connection of its own, closed again below, since the library may have none; a null display
  // makes Xlib read DISPLAY.
  Display *connection = XOpenDisplay(display);
  if (!connection) return "no X server accepts a connection there";
  XCloseDisplay(connection);
  return "the X server answers, but the library's X11 driver could not start";
}
