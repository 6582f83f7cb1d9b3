/*
 * gradient-view: shows scene files in a window and redraws the one shown
 * whenever it is saved.
 *
 *   gradient-view [--size WxH] SCENE...
 *
 * Space or right arrow: next scene; left arrow or backspace: previous; r:
 * reload; escape, the window's close box, SIGINT, SIGTERM or SIGHUP: quit. A scene that does not
 * load keeps its last good picture (black if it never had one) under a box
 * with the error, which also goes to standard error once per load.
 *
 * Between looks at the keys and the file the program sleeps, so an idle
 * window costs next to nothing.
 */
#include <allegro.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "error_box.h"
#include "file_stamp.h"
#include "gradient.h"
#include "scene.h"
#include "scene_file.h"
#include "x11_window.h"

#define LOOK_INTERVAL_MS 25 /* between looks at the keys and the file */
#define SETTLE_LOOKS 8      /* the longest wait for a file being written */

/* One scene file named on the command line. */
struct VIEW_SCENE {
  std::string path;
  GRADIENT_LIST good{}; /* the sources of the last good load; empty if none */
  bool has_good = false;
  FILE_STAMP stamp{}; /* the file as it was when last loaded */
  std::string error;  /* why the last load failed; empty if it did not */
};

/* The window: one picture for whichever scene is shown, so memory depends
 * on the window's size, not on how many scenes there are. */
struct VIEW_WINDOW {
  BITMAP *frame;                          /* the picture with the error box, before it goes on the screen */
  BITMAP *picture;                        /* the picture of picture_of's last good load */
  const VIEW_SCENE *picture_of = nullptr; /* none: the picture shows nothing yet */
};

struct VIEW_ARGS {
  PICTURE_SIZE size;
  std::vector<std::string> scenes;
};

static volatile sig_atomic_t close_requested = 0;

/* The close box (on the library's own thread) and the signals that ask a
 * program to end: each only sets a flag, and the loop ends as on escape. */
static void on_close_button(void) { close_requested = 1; }
static void on_signal(int) { close_requested = 1; }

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

/* Loads the scene; if it loads, its sources become the scene's last good
 * ones. The file's stamp is taken first, so that a save made during the
 * load is seen as a change afterwards. */
static void load_scene(VIEW_SCENE *scene, VIEW_WINDOW *window) {
  scene->stamp = file_stamp(scene->path.c_str());
  GRADIENT_LIST list;
  int32_t scene_width, scene_height;
  scene->error = load_regular_scene(scene->path.c_str(), &list, &scene_width, &scene_height);
  if (!scene->error.empty()) {
    fprintf(stderr, "%s\n", scene->error.c_str());
    return;
  }
  if (scene->has_good) gradient_list_clear(&scene->good);
  scene->good = list;
  scene->has_good = true;
  if (window->picture_of == scene) window->picture_of = nullptr; /* it shows the old sources */
}

/* The scene's last good picture, or black, with the error over it; then
 * all at once on the screen. The picture is rendered only when it does not
 * show the scene's last good sources already. */
static void show_scene(const VIEW_SCENE *scene, VIEW_WINDOW *window) {
  BITMAP *frame = window->frame;
  if (scene->has_good && window->picture_of != scene) {
    GRADIENT_LIST list = scene->good;
    gradient_render_threads(window->picture, &list, render_threads());
    window->picture_of = scene;
  }
  if (scene->has_good)
    blit(window->picture, frame, 0, 0, 0, 0, frame->w, frame->h);
  else
    clear_to_color(frame, makecol(0, 0, 0));
  if (!scene->error.empty()) draw_error_box(frame, scene->error);
  blit(frame, screen, 0, 0, 0, 0, frame->w, frame->h);
}

static void set_title(const VIEW_SCENE *scene) {
  size_t slash = scene->path.rfind('/');
  std::string name = slash == std::string::npos ? scene->path : scene->path.substr(slash + 1);
  set_title_utf8(name + " - gradient-view");
}

/* The window's size: --size, else the first scene's, else the default. */
static void window_size(const VIEW_ARGS *args, int32_t *width, int32_t *height) {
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
  for (int look = 0; look < SETTLE_LOOKS && !close_requested; look++) {
    rest(LOOK_INTERVAL_MS);
    FILE_STAMP now = file_stamp(path);
    if (!file_stamp_differs(&now, &seen)) return;
    seen = now;
  }
}

/* What the keys pressed since the last look ask for, all at once: a burst
 * of presses made while a large picture was drawn costs one more drawing,
 * not one each. */
struct VIEW_REQUEST {
  bool quit = false;
  bool reload = false;
  int step = 0; /* scenes forward (or back, when negative) */
};

static VIEW_REQUEST read_keys(void) {
  VIEW_REQUEST request;
  if (keyboard_needs_poll()) poll_keyboard();
  while (!close_requested && keypressed()) {
    switch (readkey() >> 8) {
      case KEY_SPACE:
      case KEY_RIGHT:
        request.step++;
        break;
      case KEY_LEFT:
      case KEY_BACKSPACE:
        request.step--;
        break;
      case KEY_R:
        request.reload = true;
        break;
      case KEY_ESC:
        request.quit = true;
        return request;
      default:
        break;
    }
  }
  request.quit = request.quit || close_requested;
  return request;
}

/* Shows the scenes until the user quits. */
static void view_scenes(std::vector<VIEW_SCENE> &scenes, VIEW_WINDOW *window) {
  const int count = static_cast<int>(scenes.size());
  int shown = 0;
  bool load = true;
  for (;;) {
    VIEW_SCENE *scene = &scenes[static_cast<size_t>(shown)];
    if (load) {
      set_title(scene);
      load_scene(scene, window);
      show_scene(scene, window);
      load = false;
    }
    VIEW_REQUEST request = read_keys();
    if (request.quit) return;
    if (request.step != 0 || request.reload) {
      shown = ((shown + request.step) % count + count) % count;
      load = true;
      continue;
    }
    FILE_STAMP now = file_stamp(scene->path.c_str());
    if (file_stamp_differs(&now, &scene->stamp)) {
      wait_until_settled(scene->path.c_str(), now);
      load = true;
      continue;
    }
    rest(LOOK_INTERVAL_MS);
  }
}

int main(int argc, char **argv) {
  VIEW_ARGS args;
  CLI::App app("Shows gradient scene files in a window, and redraws the one shown whenever it is saved.",
               "gradient-view");
  add_version_flag(app);
  add_size_option(app, &args.size);
  app.add_option("SCENE", args.scenes, "the scene files, shown one at a time")->required();
  app.footer(
      "Keys: space or right arrow, the next scene; left arrow or backspace, the previous; r, reload;\n"
      "escape or the window's close box, quit.");
  int status = parse_command_line(app, argc, argv);
  if (status >= 0) return status;

  int32_t width, height;
  window_size(&args, &width, &height);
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
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) != 0 &&
      set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, width, height, 0, 0) != 0) {
    fprintf(stderr, "gradient-view: cannot open a %dx%d window: %s\n", width, height, allegro_error);
    return 1;
  }
  set_close_button_callback(on_close_button);
  /* After the library's start-up, which has handlers of its own. */
  quit_on_signals();
  VIEW_WINDOW window;
  window.frame = create_bitmap_ex(32, width, height);
  window.picture = create_bitmap_ex(32, width, height);
  if (!window.frame || !window.picture) {
    fprintf(stderr, "gradient-view: out of memory for a %dx%d picture\n", width, height);
    return 1;
  }

  std::vector<VIEW_SCENE> scenes(args.scenes.size());
  for (size_t i = 0; i < scenes.size(); i++) scenes[i].path = args.scenes[i];
  view_scenes(scenes, &window);

  for (VIEW_SCENE &scene : scenes)
    if (scene.has_good) gradient_list_clear(&scene.good);
  destroy_bitmap(window.picture);
  destroy_bitmap(window.frame);
  set_gfx_mode(GFX_TEXT, 80, 25, 0, 0);
  remove_keyboard();
  allegro_exit();
  return 0;
}
END_OF_MAIN()
