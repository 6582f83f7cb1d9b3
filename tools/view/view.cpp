/*
 * gradient-view: shows scene files in a window, redraws the one shown
 * whenever it is saved, and edits it with the mouse and keys.
 *
 *   gradient-view [--size WxH] SCENE...
 *
 * Space or right arrow: next scene; left arrow or backspace: previous; r:
 * reload; escape, the window's close box, SIGINT, SIGTERM or SIGHUP: quit.
 * A picture larger than the screen is shown in a window that fits it, and
 * panned with a middle-button drag or ctrl+arrows.
 * A scene that does not load keeps its last good picture (black if it
 * never had one) under a box with the error, which also goes to standard
 * error once per load. The edit keys are in editor.cpp's help.
 *
 * Between looks at the keys, the mouse and the file the program sleeps, so
 * an idle window costs next to nothing.
 */
#include <allegro.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "editor.h"
#include "error_box.h"
#include "gradient.h"
#include "handles.h"
#include "key_queue.h"
#include "save_scene.h"
#include "scene.h"
#include "scene_file.h"
#include "source_box.h"
#include "view_scene.h"
#include "x11_window.h"

#define LOOK_INTERVAL_MS 25 /* between looks at the keys and the file */
#define DRAG_INTERVAL_MS 5  /* between looks while a button is down */
#define SETTLE_LOOKS 8      /* the longest wait for a file being written */
#define MESSAGE_SECONDS 4   /* how long a message stays in the status line */

/* mouse_b's bits. */
#define LEFT_BUTTON 1
#define MIDDLE_BUTTON 4

/* The help box (F1): its margin from the window's edges, the padding
 * inside it, and the height of a line of the library's font. */
#define HELP_MARGIN 16
#define HELP_PADDING 6
#define HELP_LINE 10

static const char NOT_EDITABLE[] = "the scene has an error: fix the file, then edit it here";

using Clock = std::chrono::steady_clock;

/* The window: one picture for whichever scene is shown, so memory depends
 * on the window's size, not on how many scenes there are. A picture larger
 * than the screen is shown a window's worth at a time, at 1:1. */
struct VIEW_WINDOW {
  BITMAP *frame = nullptr;                /* what goes on the screen: picture, box, handles, status */
  BITMAP *picture = nullptr;              /* the window's part of the picture of picture_of's sources */
  int32_t picture_w = 0, picture_h = 0;   /* the whole picture */
  int32_t left = 0, top = 0;              /* the picture's pixel at the window's top-left */
  int32_t drawn_left = 0, drawn_top = 0;  /* the same when the picture was drawn */
  const VIEW_SCENE *picture_of = nullptr; /* none: the picture shows nothing current */
  bool handles = false;                   /* the overlay, toggled by h */
  bool help = false;                      /* the help screen, toggled by F1 */
  std::string message;                    /* in the status line until message_until */
  Clock::time_point message_until;
  std::string title;
  bool cut_short = false; /* the last render met escape held down */
  /* A second press that a first one asked for: */
  bool quit_asked = false, overwrite_asked = false, reload_asked = false;
};

/* A left-button drag in progress, in the picture's coordinates. */
struct VIEW_DRAG {
  bool on = false;
  int64_t start_x = 0, start_y = 0; /* where the press was */
  int64_t from_x = 0, from_y = 0;   /* the source's place then */
  SOURCES before;                   /* the sources then, for undo */
  Clock::time_point last_press;     /* to tell a double click */
  int32_t last_pick = -1;
  /* A middle-button drag, which pans: where it began, on the window, and
   * the window's place on the picture then. */
  bool panning = false;
  int pan_x = 0, pan_y = 0;
  int32_t pan_left = 0, pan_top = 0;
};

#define DOUBLE_CLICK_MS 400

struct VIEW_ARGS {
  PICTURE_SIZE size;
  std::vector<std::string> scenes;
};

static volatile sig_atomic_t close_requested = 0; /* the close box: asks, like escape */
static volatile sig_atomic_t signal_received = 0; /* SIGINT, SIGTERM, SIGHUP: ends */

static void on_close_button(void) { close_requested = 1; }
static void on_signal(int) { signal_received = 1; }

static void quit_on_signals(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

/* One thread per core: a large window redraws the sooner. */
static int32_t render_threads(void) {
  unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int32_t>(cores) : 1;
}

static void say(VIEW_WINDOW *window, const std::string &message) {
  window->message = message;
  window->message_until = Clock::now() + std::chrono::seconds(MESSAGE_SECONDS);
}

/* Whether the window shows less than the whole picture. */
static bool shows_part(const VIEW_WINDOW *window) {
  return window->frame->w < window->picture_w || window->frame->h < window->picture_h;
}

static PICTURE_VIEW picture_view(const VIEW_WINDOW *window) {
  PICTURE_VIEW view;
  view.left = window->left;
  view.top = window->top;
  view.picture_width = window->picture_w;
  return view;
}

/* Puts the window's top-left at the picture's pixel (left, top), as near
 * as the picture's edges allow. Returns whether the view moved. */
static bool pan_to(VIEW_WINDOW *window, int64_t left, int64_t top) {
  const int64_t most_left = window->picture_w - window->frame->w, most_top = window->picture_h - window->frame->h;
  left = std::max<int64_t>(0, std::min(left, most_left));
  top = std::max<int64_t>(0, std::min(top, most_top));
  if (left == window->left && top == window->top) return false;
  window->left = static_cast<int32_t>(left);
  window->top = static_cast<int32_t>(top);
  return true;
}

/* Where the pointer is, in the picture's coordinates. */
static void pointer_on_picture(const VIEW_WINDOW *window, int64_t *x, int64_t *y) {
  int window_x, window_y;
  pointer_position(&window_x, &window_y);
  *x = static_cast<int64_t>(window_x) + window->left;
  *y = static_cast<int64_t>(window_y) + window->top;
}

/* ---- Loading and drawing. */

/* Loads the scene; if it loads, its document is replaced (edits, history
 * and selection with it), and a drag of the old one ends unrecorded. When
 * the user asked to discard the edits, they go even if the file does not
 * load: the last saved sources stay under the error box. The file's stamp
 * is taken first, so that a save made during the load is seen as a change
 * afterwards. */
static void load_scene(VIEW_SCENE *scene, VIEW_WINDOW *window, VIEW_DRAG *drag, bool discard) {
  scene->stamp = file_stamp(scene->path.c_str());
  scene->changed_on_disk = false;
  scene->error = load_regular_document(scene->path.c_str(), &scene->document);
  drag->on = false;
  if (!scene->error.empty()) {
    fprintf(stderr, "%s\n", scene->error.c_str());
    scene->selected = -1; /* nothing can be edited under the error box */
    if (discard && scene->has_good) {
      scene->document.sources = scene->saved;
      history_clear(&scene->history);
      if (window->picture_of == scene) window->picture_of = nullptr;
    }
    return;
  }
  scene->has_good = true;
  scene->saved = scene->document.sources;
  history_clear(&scene->history);
  keep_selection_valid(scene);
  if (window->picture_of == scene) window->picture_of = nullptr;
}

/* Draws the window's part of the picture whose top-left is at (x, y) in
 * the window. Returns false without the memory for it. */
static bool draw_part(VIEW_WINDOW *window, GRADIENT_LIST *list, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return true;
  BITMAP *part = create_sub_bitmap(window->picture, x, y, width, height);
  if (!part) return false;
  gradient_render_view(part, list, window->left + x, window->top + y, render_threads());
  destroy_bitmap(part);
  return true;
}

/* After a pan, what the picture shows moves with it, and only what came
 * into view is drawn: every part a view of the whole picture, so the
 * result is what drawing it all would give. */
static void draw_after_pan(VIEW_WINDOW *window, GRADIENT_LIST *list) {
  BITMAP *picture = window->picture;
  const int w = picture->w, h = picture->h;
  const int dx = window->left - window->drawn_left, dy = window->top - window->drawn_top;
  if (std::abs(dx) >= w || std::abs(dy) >= h) {
    gradient_render_view(picture, list, window->left, window->top, render_threads());
    return;
  }
  /* The frame is drawn over whole after this: scratch meanwhile. */
  blit(picture, window->frame, 0, 0, 0, 0, w, h);
  blit(window->frame, picture, std::max(dx, 0), std::max(dy, 0), std::max(-dx, 0), std::max(-dy, 0), w - std::abs(dx),
       h - std::abs(dy));
  /* The columns that came into view, then the rows, beside them. */
  if (!draw_part(window, list, dx > 0 ? w - dx : 0, 0, std::abs(dx), h) ||
      !draw_part(window, list, dx > 0 ? 0 : -dx, dy > 0 ? h - dy : 0, w - std::abs(dx), std::abs(dy)))
    gradient_render_view(picture, list, window->left, window->top, render_threads());
}

/* Renders the scene's sources, unless the picture shows them already. */
static void render_scene(const VIEW_SCENE *scene, VIEW_WINDOW *window) {
  const bool panned = window->left != window->drawn_left || window->top != window->drawn_top;
  if (!scene->has_good || (window->picture_of == scene && !panned)) return;
  GRADIENT_LIST list;
  if (scene_document_list(&scene->document, &list) != 0) {
    say(window, "out of memory for the scene's sources");
    return;
  }
  if (window->picture_of == scene)
    draw_after_pan(window, &list);
  else
    gradient_render_view(window->picture, &list, window->left, window->top, render_threads());
  window->drawn_left = window->left;
  window->drawn_top = window->top;
  gradient_list_clear(&list);
  /* Escape held down cuts a render's rows short: such a picture is drawn
   * again once escape is up. */
  window->cut_short = key[KEY_ESC] != 0;
  window->picture_of = window->cut_short ? nullptr : scene;
}

static void draw_help(BITMAP *frame) {
  int lines = 0;
  while (editor_help[lines]) lines++;
  const int x0 = HELP_MARGIN, y0 = HELP_MARGIN, x1 = frame->w - 1 - HELP_MARGIN,
            y1 = y0 + 2 * HELP_PADDING + lines * HELP_LINE;
  rectfill(frame, x0, y0, x1, y1, makecol(20, 20, 40));
  rect(frame, x0, y0, x1, y1, makecol(255, 255, 255));
  for (int i = 0; i < lines; i++)
    textout_ex(frame, font, editor_help[i], x0 + HELP_PADDING, y0 + HELP_PADDING + i * HELP_LINE,
               makecol(255, 255, 255), -1);
}

/* The picture, or black, with what goes over it; then all at once on the
 * screen. With no overlay, selection, message or error, exactly the
 * picture. */
static void show_scene(VIEW_SCENE *scene, VIEW_WINDOW *window) {
  render_scene(scene, window);
  BITMAP *frame = window->frame;
  if (scene->has_good)
    blit(window->picture, frame, 0, 0, 0, 0, frame->w, frame->h);
  else
    clear_to_color(frame, makecol(0, 0, 0));
  if (scene->has_good && (window->handles || scene->selected >= 0))
    draw_handles(frame, &scene->document, scene->selected, window->handles, picture_view(window));
  if (!scene->error.empty()) draw_error_box(frame, scene->error);
  if (window->help) draw_help(frame);
  if (!window->message.empty())
    draw_status_line(frame, window->message);
  else if (scene->has_good && (window->handles || scene->selected >= 0))
    draw_status_line(frame, source_status(&scene->document, scene->selected));
  blit(frame, screen, 0, 0, 0, 0, frame->w, frame->h);
}

static void set_title(const VIEW_SCENE *scene, VIEW_WINDOW *window) {
  size_t slash = scene->path.rfind('/');
  std::string name = slash == std::string::npos ? scene->path : scene->path.substr(slash + 1);
  std::string title = (unsaved(scene) ? "* " : "") + name;
  if (shows_part(window))
    title += " (" + std::to_string(window->left) + "," + std::to_string(window->top) + " to " +
             std::to_string(window->left + window->frame->w - 1) + "," +
             std::to_string(window->top + window->frame->h - 1) + " of " + std::to_string(window->picture_w) + "x" +
             std::to_string(window->picture_h) + ")";
  title += " - gradient-view";
  if (title == window->title) return;
  window->title = title;
  set_title_utf8(title);
}

/* The picture's size: --size, else the first scene's, else the default. */
static void picture_size(const VIEW_ARGS *args, int32_t *width, int32_t *height) {
  if (args->size.width) {
    *width = args->size.width;
    *height = args->size.height;
    return;
  }
  *width = SCENE_DEFAULT_WIDTH;
  *height = SCENE_DEFAULT_HEIGHT;
  GRADIENT_LIST list;
  if (load_regular_scene(args->scenes[0].c_str(), &list, width, height).empty()) gradient_list_clear(&list);
}

/* Waits, a look at a time and for a few at most, until a file that has
 * just changed stops changing: an editor writing it in place is then done,
 * and the half-written file is not shown in between. */
static void wait_until_settled(const char *path, FILE_STAMP seen) {
  for (int look = 0; look < SETTLE_LOOKS && !signal_received; look++) {
    rest(LOOK_INTERVAL_MS);
    FILE_STAMP now = file_stamp(path);
    if (!file_stamp_differs(&now, &seen)) return;
    seen = now;
  }
}

/* ---- What the user asks for. */

/* What the keys and the mouse ask of the loop, all at once: a burst of
 * presses made while a large picture was drawn costs one more drawing,
 * not one each. */
struct VIEW_REQUEST {
  bool quit = false;
  bool reload = false;
  bool redraw = false;
  int step = 0; /* scenes forward (or back, when negative) */
};

static bool any_unsaved(const std::vector<VIEW_SCENE> &scenes) {
  for (const VIEW_SCENE &scene : scenes)
    if (unsaved(&scene)) return true;
  return false;
}

/* Escape with nothing selected, or the close box: quits, unless changes
 * would be lost and this is the first time of asking. */
static void ask_to_quit(const std::vector<VIEW_SCENE> &scenes, VIEW_WINDOW *window, VIEW_REQUEST *request) {
  if (any_unsaved(scenes) && !window->quit_asked) {
    say(window, "unsaved changes: escape again to quit without saving, ctrl+s to save");
    window->quit_asked = true;
    request->redraw = true;
    return;
  }
  request->quit = true;
}

/* The file was saved by someone else since the window last read or wrote
 * it: the next ctrl+s asks before overwriting that. */
static void note_change_on_disk(VIEW_SCENE *scene, VIEW_WINDOW *window) {
  scene->stamp = file_stamp(scene->path.c_str());
  scene->changed_on_disk = true;
  window->overwrite_asked = false;
}

static void save(VIEW_SCENE *scene, VIEW_WINDOW *window) {
  /* Under an error box the file is the user's broken text: never written
   * over with the last good one. */
  if (!editable(scene)) {
    say(window, NOT_EDITABLE);
    return;
  }
  if (!unsaved(scene)) {
    say(window, "no changes to save");
    return;
  }
  /* Looked at now, not only between redraws: a save made elsewhere while
   * the window was busy is never overwritten unasked. */
  const FILE_STAMP now = file_stamp(scene->path.c_str());
  if (file_stamp_differs(&now, &scene->stamp)) note_change_on_disk(scene, window);
  for (;;) {
    if (scene->changed_on_disk && !window->overwrite_asked) {
      say(window, "the file changed on disk: ctrl+s again to overwrite it");
      window->overwrite_asked = true;
      return;
    }
    const SAVE_RESULT result = save_scene(scene->path.c_str(), &scene->document, scene->stamp);
    if (result.changed_on_disk) {
      /* Between the look above and the write. */
      note_change_on_disk(scene, window);
      continue;
    }
    if (!result.error.empty()) {
      fprintf(stderr, "gradient-view: cannot save %s: %s\n", printable_name(scene->path).c_str(), result.error.c_str());
      say(window, "cannot save: " + result.error);
      return;
    }
    /* The file is now ours as written: not someone else's change. */
    scene->stamp = file_stamp(scene->path.c_str());
    scene->saved = scene->document.sources;
    scene->changed_on_disk = false;
    say(window, result.note.empty() ? "saved" : result.note);
    return;
  }
}

/* The box of every key of the selected source; what it gives is one change. */
static void open_source_box(VIEW_SCENE *scene, VIEW_WINDOW *window) {
  if (!editable(scene)) {
    say(window, NOT_EDITABLE);
    return;
  }
  const int32_t n = scene->selected;
  if (n < 0 || static_cast<size_t>(n) >= scene->document.sources.size()) {
    say(window, "select a source first (click one, or tab)");
    return;
  }
  const SCENE_SOURCE was = scene->document.sources[static_cast<size_t>(n)];
  std::vector<std::string> values;
  if (!run_source_box(was, n, static_cast<int>(scene->document.sources.size()), &values)) return;
  SCENE_SOURCE now;
  std::string why = source_from_box(was, values, &now);
  if (!why.empty()) {
    fprintf(stderr, "gradient-view: the box's values were refused: %s\n", why.c_str());
    say(window, why);
    return;
  }
  edit_sources(scene, [&](SOURCES *sources, int32_t *) { (*sources)[static_cast<size_t>(n)] = now; });
  window->picture_of = nullptr;
}

static void handle_key(KEY_PRESS press, std::vector<VIEW_SCENE> &scenes, VIEW_SCENE *scene, VIEW_WINDOW *window,
                       VIEW_REQUEST *request) {
  const int scancode = press.key >> 8;
  const bool ctrl = (press.shifts & KB_CTRL_FLAG) != 0;
  const bool shift = (press.shifts & KB_SHIFT_FLAG) != 0;
  /* A second press counts only right after the first. */
  if (scancode != KEY_ESC) window->quit_asked = false;
  if (!(ctrl && scancode == KEY_S)) window->overwrite_asked = false;
  if (scancode != KEY_R) window->reload_asked = false;
  window->message.clear();
  request->redraw = true;

  if (scancode == KEY_ESC) {
    if (scene->selected >= 0)
      scene->selected = -1;
    else
      ask_to_quit(scenes, window, request);
    return;
  }
  if (scancode == KEY_F1) {
    window->help = !window->help;
    return;
  }
  if (ctrl && scancode == KEY_S) {
    save(scene, window);
    return;
  }
  if (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD) {
    open_source_box(scene, window);
    return;
  }
  if (scancode == KEY_R && !ctrl) {
    if (unsaved(scene) && !window->reload_asked) {
      say(window, "unsaved changes: r again to discard them and reload the file");
      window->reload_asked = true;
      return;
    }
    request->reload = true;
    return;
  }
  if (scancode == KEY_H && !ctrl) {
    window->handles = !window->handles;
    return;
  }
  if (ctrl && (scancode == KEY_LEFT || scancode == KEY_RIGHT || scancode == KEY_UP || scancode == KEY_DOWN)) {
    /* Like a map: ctrl+right shows what lies to the right. */
    const int64_t across = window->frame->w / 4, down = window->frame->h / 4;
    pan_to(window,
           window->left + (scancode == KEY_LEFT    ? -across
                           : scancode == KEY_RIGHT ? across
                                                   : 0),
           window->top + (scancode == KEY_UP     ? -down
                          : scancode == KEY_DOWN ? down
                                                 : 0));
    return;
  }
  if (!editable(scene) && (scancode == KEY_TAB || is_edit_key(press.key, press.shifts, scene->selected >= 0))) {
    say(window, NOT_EDITABLE);
    return;
  }
  int64_t x, y;
  pointer_on_picture(window, &x, &y);
  const bool edits = scancode == KEY_TAB || edit_by_key(scene, press.key, press.shifts, static_cast<int>(x),
                                                        static_cast<int>(y), &window->message);
  if (scancode == KEY_TAB) {
    const int32_t count = static_cast<int32_t>(scene->document.sources.size());
    if (count > 0)
      scene->selected =
          shift ? (scene->selected <= 0 ? count - 1 : scene->selected - 1) : (scene->selected + 1) % count;
    return;
  }
  if (edits) {
    if (!window->message.empty()) say(window, window->message);
    window->picture_of = nullptr;
    return;
  }
  switch (scancode) {
    case KEY_SPACE:
    case KEY_RIGHT:
      request->step++;
      break;
    case KEY_LEFT:
    case KEY_BACKSPACE:
      request->step--;
      break;
    default:
      break;
  }
}

/* The middle button held down drags the picture like a map: the pixel
 * under the pointer stays under it. */
static void pan_by_mouse(VIEW_WINDOW *window, VIEW_DRAG *drag, int buttons, int was, VIEW_REQUEST *request) {
  const bool pressed = (buttons & MIDDLE_BUTTON) && !(was & MIDDLE_BUTTON);
  if (!(buttons & MIDDLE_BUTTON)) {
    drag->panning = false;
    return;
  }
  int x, y;
  pointer_position(&x, &y);
  if (pressed) {
    drag->panning = true;
    drag->pan_x = x;
    drag->pan_y = y;
    drag->pan_left = window->left;
    drag->pan_top = window->top;
  }
  if (drag->panning && pan_to(window, static_cast<int64_t>(drag->pan_left) - (x - drag->pan_x),
                              static_cast<int64_t>(drag->pan_top) - (y - drag->pan_y)))
    request->redraw = true;
}

/* A drag of the left button ends: the source's move becomes one change. */
static void end_drag(VIEW_SCENE *scene, VIEW_DRAG *drag) {
  if (!drag->on) return;
  drag->on = false;
  SOURCES moved = scene->document.sources;
  scene->document.sources = drag->before;
  edit_sources(scene, [&](SOURCES *sources, int32_t *) { *sources = moved; });
}

/* The mouse: a press picks a source and starts a drag, which moves it as
 * the mouse moves and becomes one change when released; each wheel notch
 * changes the selected source's radius. */
static void handle_mouse(VIEW_SCENE *scene, VIEW_WINDOW *window, VIEW_DRAG *drag, int *buttons, int *wheel,
                         VIEW_REQUEST *request) {
  keep_selection_valid(scene);
  if (mouse_needs_poll()) poll_mouse();
  const int now_buttons = mouse_b, now_wheel = mouse_z;
  pan_by_mouse(window, drag, now_buttons, *buttons, request);
  const bool pressed = (now_buttons & LEFT_BUTTON) && !(*buttons & LEFT_BUTTON),
             released = !(now_buttons & LEFT_BUTTON) && (*buttons & LEFT_BUTTON);
  *buttons = now_buttons;
  const int notches = now_wheel - *wheel;
  *wheel = now_wheel;
  if (!pressed && !released && !drag->on && notches == 0) return;
  int64_t x, y;
  pointer_on_picture(window, &x, &y);
  if (!editable(scene)) {
    if (pressed || notches) {
      say(window, NOT_EDITABLE);
      request->redraw = true;
    }
    return;
  }
  window->quit_asked = window->overwrite_asked = window->reload_asked = false;
  if (pressed) {
    window->message.clear();
    scene->selected = pick_source(&scene->document, window->picture_w, x, y);
    request->redraw = true;
    const Clock::time_point now = Clock::now();
    const bool double_click = scene->selected >= 0 && scene->selected == drag->last_pick &&
                              now - drag->last_press < std::chrono::milliseconds(DOUBLE_CLICK_MS);
    drag->last_press = now;
    drag->last_pick = scene->selected;
    if (double_click) {
      drag->last_pick = -1;
      open_source_box(scene, window);
      *buttons = mouse_b; /* the box took the release */
      return;
    }
    if (scene->selected >= 0) {
      drag->on = true;
      drag->start_x = x;
      drag->start_y = y;
      drag->before = scene->document.sources;
      source_position(scene->document.sources[static_cast<size_t>(scene->selected)], &drag->from_x, &drag->from_y);
    }
  }
  if (drag->on && scene->selected < 0) drag->on = false;
  if (drag->on) {
    SCENE_SOURCE *source = &scene->document.sources[static_cast<size_t>(scene->selected)];
    const SCENE_SOURCE was = *source;
    set_source_position(source, drag->from_x + (x - drag->start_x), drag->from_y + (y - drag->start_y));
    if (!scene_source_equal(was, *source)) {
      window->picture_of = nullptr;
      request->redraw = true;
    }
  }
  if (released) end_drag(scene, drag);
  if (notches != 0 && scene->selected >= 0) {
    const int by = (key_shifts & KB_SHIFT_FLAG) ? 10 : 1;
    for (int i = 0; i < (notches > 0 ? notches : -notches); i++)
      edit_sources(scene, [&](SOURCES *sources, int32_t *selected) {
        SCENE_SOURCE &s = (*sources)[static_cast<size_t>(*selected)];
        const int64_t radius = static_cast<int64_t>(s.radius) + (notches > 0 ? by : -by);
        s.radius = static_cast<int32_t>(radius < 0 ? 0 : radius > INT32_MAX ? INT32_MAX : radius);
      });
    window->picture_of = nullptr;
    request->redraw = true;
  }
}

/* Shows another scene (step away), or the same one read again (step 0). A
 * scene with unsaved changes keeps them when shown again, unless the user
 * asked to discard them. */
static void go_to_scene(std::vector<VIEW_SCENE> &scenes, int *shown, int step, bool discard, VIEW_WINDOW *window,
                        VIEW_DRAG *drag) {
  const int count = static_cast<int>(scenes.size());
  VIEW_SCENE *scene = &scenes[static_cast<size_t>(*shown)];
  if (step != 0) {
    end_drag(scene, drag);
    scene->selected = -1;
  }
  *shown = ((*shown + step) % count + count) % count;
  scene = &scenes[static_cast<size_t>(*shown)];
  if (discard || !unsaved(scene)) load_scene(scene, window, drag, discard);
}

/* Every key waiting, in order, each on the scene shown when it was
 * pressed: a key that shows another scene (or reloads) does so at once,
 * and the keys after it act there. The mouse, then, on the scene shown. */
static VIEW_REQUEST read_input(std::vector<VIEW_SCENE> &scenes, int *shown, VIEW_WINDOW *window, VIEW_DRAG *drag,
                               int *buttons, int *wheel) {
  VIEW_REQUEST request;
  if (keyboard_needs_poll()) poll_keyboard();
  KEY_PRESS press;
  while (!signal_received && !request.quit && key_queue_take(&press)) {
    handle_key(press, scenes, &scenes[static_cast<size_t>(*shown)], window, &request);
    if (request.step != 0 || request.reload) {
      go_to_scene(scenes, shown, request.step, request.reload, window, drag);
      request.step = 0;
      request.reload = false;
    }
  }
  VIEW_SCENE *scene = &scenes[static_cast<size_t>(*shown)];
  if (close_requested) {
    close_requested = 0;
    ask_to_quit(scenes, window, &request);
  }
  handle_mouse(scene, window, drag, buttons, wheel, &request);
  request.quit = request.quit || signal_received;
  return request;
}

/* Shows and edits the scenes until the user quits. */
static void view_scenes(std::vector<VIEW_SCENE> &scenes, VIEW_WINDOW *window) {
  int shown = 0, buttons = mouse_b, wheel = mouse_z;
  VIEW_DRAG drag;
  go_to_scene(scenes, &shown, 0, false, window, &drag);
  bool load = false, redraw = true;
  for (;;) {
    VIEW_SCENE *scene = &scenes[static_cast<size_t>(shown)];
    if (load) {
      load_scene(scene, window, &drag, false);
      load = false;
      redraw = true;
    }
    if (!window->message.empty() && Clock::now() >= window->message_until) {
      window->message.clear();
      redraw = true;
    }
    if (redraw) {
      set_title(scene, window);
      show_scene(scene, window);
      redraw = false;
    }
    VIEW_REQUEST request = read_input(scenes, &shown, window, &drag, &buttons, &wheel);
    if (request.quit) return;
    scene = &scenes[static_cast<size_t>(shown)];
    redraw = request.redraw || (window->cut_short && !key[KEY_ESC]);
    if (scene->changed_on_disk && !unsaved(scene)) {
      /* Every edit undone: nothing of the user's is lost by showing the
       * file as someone else saved it. */
      load = true;
      continue;
    }
    FILE_STAMP now = file_stamp(scene->path.c_str());
    if (file_stamp_differs(&now, &scene->stamp)) {
      if (unsaved(scene)) {
        /* Someone else saved: the edits and the picture stay. */
        note_change_on_disk(scene, window);
        say(window, "the file changed on disk; your changes are kept (ctrl+s overwrites it, r twice reloads it)");
        redraw = true;
        continue;
      }
      wait_until_settled(scene->path.c_str(), now);
      load = true;
      continue;
    }
    if (!redraw) rest(buttons & (LEFT_BUTTON | MIDDLE_BUTTON) ? DRAG_INTERVAL_MS : LOOK_INTERVAL_MS);
  }
}

static std::string keys_footer(void) {
  std::string text = "Keys and mouse:\n";
  for (int i = 0; editor_help[i]; i++) text += std::string("  ") + editor_help[i] + "\n";
  return text + "Signals SIGINT, SIGTERM and SIGHUP quit at once, without saving.";
}

int main(int argc, char **argv) {
  VIEW_ARGS args;
  CLI::App app("Shows gradient scene files in a window, redraws the one shown whenever it is saved, and edits it.",
               "gradient-view");
  add_version_flag(app);
  add_size_option(app, &args.size);
  app.add_option("SCENE", args.scenes, "the scene files, shown one at a time")->required();
  app.footer(keys_footer());
  const int parsed = parse_command_line(app, argc, argv);
  if (parsed >= 0) return parsed;

  int32_t picture_w, picture_h;
  picture_size(&args, &picture_w, &picture_h);
  if (allegro_init() != 0) {
    const char *display = getenv("DISPLAY");
    if (!display || !*display)
      fputs("gradient-view: no display to open a window on (DISPLAY is not set)\n", stderr);
    else
      fprintf(stderr, "gradient-view: cannot start the library on display %s: %s\n", printable_name(display).c_str(),
              display_problem(display).c_str());
    return 1;
  }
  /* With a timer, rest() sleeps instead of spinning on the clock. */
  if (install_timer() != 0 || install_keyboard() != 0) {
    fprintf(stderr, "gradient-view: cannot start the timer and the keyboard: %s\n", allegro_error);
    return 1;
  }
  set_color_depth(32);
  /* A picture larger than the screen gets a window that fits it. */
  int32_t width = picture_w, height = picture_h;
  int desktop_w, desktop_h;
  if (get_desktop_resolution(&desktop_w, &desktop_h) == 0 && desktop_w > 0 && desktop_h > 0) {
    width = std::min(width, desktop_w);
    height = std::min(height, desktop_h);
  }
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) != 0 &&
      set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, width, height, 0, 0) != 0) {
    fprintf(stderr, "gradient-view: cannot open a %dx%d window: %s\n", width, height, allegro_error);
    return 1;
  }
  key_queue_install();
  /* Without a mouse the window still shows and edits by key. The system
   * draws the pointer (never into the picture), and the library then
   * follows it where it is instead of warping it about. */
  enable_hardware_cursor();
  if (install_mouse() >= 0) show_os_cursor(MOUSE_CURSOR_ARROW);
  set_close_button_callback(on_close_button);
  /* After the library's start-up, which has handlers of its own. */
  quit_on_signals();
  VIEW_WINDOW window;
  window.picture_w = picture_w;
  window.picture_h = picture_h;
  window.frame = create_bitmap_ex(32, width, height);
  window.picture = create_bitmap_ex(32, width, height);
  if (!window.frame || !window.picture) {
    fprintf(stderr, "gradient-view: out of memory for a %dx%d picture\n", width, height);
    return 1;
  }

  std::vector<VIEW_SCENE> scenes(args.scenes.size());
  for (size_t i = 0; i < scenes.size(); i++) scenes[i].path = args.scenes[i];
  int status = 0;
  try {
    view_scenes(scenes, &window);
  } catch (const std::exception &e) {
    /* Only memory can run out here: said, and the window shut down as
     * always. The files on the disk are as they were. */
    fprintf(stderr, "gradient-view: out of memory (%s)\n", e.what());
    status = 1;
  }

  scenes.clear();
  destroy_bitmap(window.picture);
  destroy_bitmap(window.frame);
  remove_mouse();
  set_gfx_mode(GFX_TEXT, 80, 25, 0, 0);
  remove_keyboard();
  allegro_exit();
  return status;
}
END_OF_MAIN()
