/*
 * gradient-view: shows scene files in a window, redraws the one shown
 * whenever it is saved, and edits it with the mouse and keys.
 *
 *   gradient-view [--size WxH] SCENE...
 *
 * Space or right arrow: next scene; left arrow or backspace: previous; r:
 * reload; ctrl+q, ctrl+w, the window's close box, SIGINT, SIGTERM or
 * SIGHUP: quit.
 * A picture larger than the screen is shown in a window that fits it, and
 * panned with a middle-button drag or ctrl+arrows; ctrl+wheel zooms.
 * A scene that does not load keeps its last good picture (black if it
 * never had one) under a box with the error, which also goes to standard
 * error once per load. The keys are the editor's table of commands
 * (edit/commands.cpp).
 *
 * Between looks at the keys, the mouse and the file the program sleeps, so
 * an idle window costs next to nothing.
 */
#include <allegro.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "box_font.h"
#include "clipboard.h"
#include "command_line.h"
#include "commands.h"
#include "dialog_run.h"
#include "edit_scene.h"
#include "editor.h"
#include "gradient.h"
#include "input_queue.h"
#include "playback.h"
#include "scene.h"
#include "scene_file.h"
#include "timeline_strip.h"
#include "view_input.h"
#include "view_text.h"
#include "view_window.h"
#include "x11_window.h"

#define LOOK_INTERVAL_MS 25 /* between looks at the keys and the file */
#define DRAG_INTERVAL_MS 5  /* between looks while a button is down */
#define SETTLE_LOOKS 8      /* the longest wait for a file being written */

/* The least room for the picture, whatever its size: room for the status
 * line's words, the help and the boxes. */
#define LEAST_WIDTH 640
#define LEAST_HEIGHT 480

struct VIEW_ARGS {
  PICTURE_SIZE size;
  std::vector<std::string> scenes;
};

static volatile sig_atomic_t close_requested = 0; /* the close box: asks, like ctrl+q */

static void on_close_button(void) { close_requested = 1; }

/* ---- Loading. */

/* A file that does not exist in a folder that does: a scene to be made. */
static bool is_new_file(const std::string &path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0 || errno != ENOENT) return false;
  return stat(folder_name_of(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

/* Loads the scene; if it loads, its document is replaced (edits, history
 * and selection with it), and a drag of the old one ends unrecorded. When
 * the user asked to discard the edits, they go even if the file does not
 * load: the last saved sources stay under the error box. The file's stamp
 * is taken first, so that a save made during the load is seen as a change
 * afterwards. */
static void load_scene(EDIT_SCENE *scene, VIEW_WINDOW *window, VIEW_POINTER *drag, bool discard) {
  scene->stamp = file_stamp(scene->path.c_str());
  scene->changed_on_disk = false;
  /* A scene never read, or never saved, whose file is missing is new; one
   * whose file went away keeps its last picture under the error box. */
  scene->is_new = (scene->is_new || !scene->has_good) && is_new_file(scene->path);
  pointer_forget(&drag->pointer);
  bool sources_changed = true;
  if (scene->is_new) {
    scene_start_new(scene, window->view.picture_width, window->view.picture_height);
  } else {
    const std::string error = load_regular_document(scene->path.c_str(), &scene->document);
    if (error.empty()) {
      scene_file_read(scene);
    } else {
      fprintf(stderr, "%s\n", error.c_str());
      sources_changed = scene_file_refused(scene, error, discard);
    }
  }
  if (sources_changed && window->cache.picture_of == scene) window->cache.picture_of = nullptr;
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
  for (int look = 0; look < SETTLE_LOOKS && !quit_signalled(); look++) {
    rest(LOOK_INTERVAL_MS);
    FILE_STAMP now = file_stamp(path);
    if (!file_stamp_differs(&now, &seen)) return;
    seen = now;
  }
}

/* Whether the scene's file is still the one the window last read or
 * wrote, and that loaded. */
static bool file_unchanged(const EDIT_SCENE *scene) {
  if (!editable(scene) || scene->is_new || scene->changed_on_disk) return false;
  FILE_STAMP now = file_stamp(scene->path.c_str());
  return !file_stamp_differs(&now, &scene->stamp);
}

/* Shows another scene (step away), or the same one read again (step 0). A
 * scene with unsaved changes keeps them when shown again, unless the user
 * asked to discard them. */
static void go_to_scene(std::vector<EDIT_SCENE> &scenes, int *shown, int step, bool discard, VIEW_WINDOW *window,
                        VIEW_POINTER *drag) {
  const int count = static_cast<int>(scenes.size());
  EDIT_SCENE *scene = &scenes[static_cast<size_t>(*shown)];
  if (step != 0) {
    end_drag(scene, drag);
    select_one(scene, -1);
  }
  *shown = ((*shown + step) % count + count) % count;
  scene = &scenes[static_cast<size_t>(*shown)];
  if (discard && file_unchanged(scene)) {
    /* The file is as the window last read or wrote it: what it holds is
     * known, and going back to it is an edit that undo takes back. */
    end_drag(scene, drag);
    say(window, back_to_file(scene));
    return;
  }
  if (discard || !unsaved(scene)) load_scene(scene, window, drag, discard);
}

/* Every key and mouse event waiting, in order, each on the scene shown
 * when it happened: a key that shows another scene (or reloads) does so
 * at once, and the events after it act there. */
static VIEW_REQUEST read_input(std::vector<EDIT_SCENE> &scenes, int *shown, VIEW_WINDOW *window, VIEW_POINTER *drag) {
  VIEW_REQUEST request;
  if (keyboard_needs_poll()) poll_keyboard();
  if (mouse_needs_poll()) poll_mouse();
  INPUT_EVENT event;
  while (!quit_signalled() && !request.quit && input_queue_take(&event)) {
    EDIT_SCENE *scene = &scenes[static_cast<size_t>(*shown)];
    if (event.is_key)
      handle_key(event.key, scenes, scene, window, drag, &request);
    else
      handle_mouse(scene, window, drag, event, &request);
    if (request.chosen) {
      run_press(*request.chosen, scenes, scene, window, drag, &request);
      request.chosen.reset();
    }
    if (window->mouse_resync) {
      /* Presses, releases and wheel notches given to a box stay there:
       * the mouse as it is the moment the box closes is where the next
       * event is measured from. */
      window->mouse_resync = false;
      window->mouse = input_mouse_now();
      pointer_forget(&drag->pointer);
    }
    if (request.step != 0 || request.reload) {
      go_to_scene(scenes, shown, request.step, request.reload, window, drag);
      request.step = 0;
      request.reload = false;
    }
  }
  if (close_requested) {
    close_requested = 0;
    ask_to_quit(scenes, window, &request, "the close box");
  }
  request.quit = request.quit || quit_signalled();
  return request;
}

/* Shows and edits the scenes until the user quits. */
static void view_scenes(std::vector<EDIT_SCENE> &scenes, VIEW_WINDOW *window) {
  int shown = 0;
  VIEW_POINTER drag;
  window->mouse = input_mouse_now();
  go_to_scene(scenes, &shown, 0, false, window, &drag);
  bool load = false, redraw = true;
  for (;;) {
    EDIT_SCENE *scene = &scenes[static_cast<size_t>(shown)];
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
    VIEW_REQUEST request = read_input(scenes, &shown, window, &drag);
    if (request.quit) return;
    scene = &scenes[static_cast<size_t>(shown)];
    redraw = request.redraw || (window->cache.cut_short && !key[KEY_ESC]);
    /* Playing: the next frame as soon as the last is on the screen. */
    if (playback_advance(scene, Clock::now())) redraw = true;
    if (scene->changed_on_disk && !unsaved(scene)) {
      /* Every edit undone: nothing of the user's is lost by showing the
       * file as someone else saved it. */
      load = true;
      continue;
    }
    FILE_STAMP now = file_stamp(scene->path.c_str());
    if (file_stamp_differs(&now, &scene->stamp)) {
      if (unsaved(scene)) {
        /* Someone else saved: the edits and the picture stay, and the
         * user hears whether what was saved even loads. */
        wait_until_settled(scene->path.c_str(), now);
        note_change_on_disk(scene, window);
        SCENE_DOCUMENT on_disk;
        const std::string broken = load_regular_document(scene->path.c_str(), &on_disk);
        if (!broken.empty()) fprintf(stderr, "%s\n", broken.c_str());
        say(window, broken.empty() ? "the file changed on disk; your changes are kept (ctrl+s overwrites it, r "
                                     "twice reloads it)"
                                   : "the file on disk is now broken (" + broken +
                                         "); your changes are kept (ctrl+s asks before overwriting it)");
        redraw = true;
        continue;
      }
      wait_until_settled(scene->path.c_str(), now);
      load = true;
      continue;
    }
    if (!redraw && !scene->playing)
      rest(window->mouse.buttons & (LEFT_BUTTON | MIDDLE_BUTTON) ? DRAG_INTERVAL_MS : LOOK_INTERVAL_MS);
    else if (!redraw)
      rest(1);
  }
}

static std::string keys_footer(void) {
  std::string text = "Keys and mouse:\n";
  for (const std::string &line : command_help()) text += "  " + line + "\n";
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
  /* A picture larger than the screen gets a window that fits it, with the
   * status strip below the picture; a smaller one a window of at least
   * LEAST_WIDTH x LEAST_HEIGHT for the picture, where it is shown as large
   * as whole powers of two let it be (view_open). */
  int32_t width = std::max<int32_t>(picture_w, LEAST_WIDTH), view_h = std::max<int32_t>(picture_h, LEAST_HEIGHT);
  int desktop_w, desktop_h;
  const bool desktop = get_desktop_resolution(&desktop_w, &desktop_h) == 0 && desktop_w > 0 && desktop_h > 0;
  if (desktop) width = std::min(width, std::max(desktop_w, LEAST_WIDTH));
  /* Below the picture: the timeline, then the status line. */
  const int scale = text_scale(width), strip = timeline_height(scale) + strip_height(scale);
  if (desktop) view_h = std::max(1, std::min(view_h, std::max(desktop_h - strip, LEAST_HEIGHT)));
  const int32_t height = view_h + strip;
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) != 0 &&
      set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, width, height, 0, 0) != 0) {
    fprintf(stderr, "gradient-view: cannot open a %dx%d window: %s\n", width, height, allegro_error);
    return 1;
  }
  /* Without a mouse the window still shows and edits by key. The system
   * draws the pointer (never into the picture), and the library then
   * follows it where it is instead of warping it about. */
  enable_hardware_cursor();
  if (install_mouse() >= 0) show_os_cursor(MOUSE_CURSOR_ARROW);
  input_queue_install();
  set_close_button_callback(on_close_button);
  /* After the library's start-up, which has handlers of its own. */
  quit_on_signals();
  pass_over_x_errors();
  VIEW_WINDOW window;
  window.view.picture_width = picture_w;
  window.view.picture_height = picture_h;
  view_open(&window.view, width, view_h);
  window.size_option = args.size.width != 0;
  window.text_scale = scale;
  box_scale_set(scale);
  window.cache.frame = create_bitmap_ex(32, width, height);
  window.cache.picture = create_bitmap_ex(32, width, view_h);
  if (!window.cache.frame || !window.cache.picture) {
    fprintf(stderr, "gradient-view: out of memory for a %dx%d picture\n", width, height);
    return 1;
  }

  std::vector<EDIT_SCENE> scenes(args.scenes.size());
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
  clipboard_close();
  destroy_bitmap(window.cache.picture);
  destroy_bitmap(window.cache.frame);
  remove_mouse();
  set_gfx_mode(GFX_TEXT, 80, 25, 0, 0);
  remove_keyboard();
  allegro_exit();
  return status;
}
END_OF_MAIN()
