/*
 * gradient-view: shows scene files in a window and redraws the one shown
 * whenever it is saved.
 *
 *   gradient-view [--size WxH] SCENE...
 *
 * Space or right arrow: next scene; left arrow or backspace: previous; r:
 * reload; escape or the window's close box: quit. A scene that does not
 * load keeps its last good picture (black if it never had one) under a box
 * with the error, which also goes to standard error once per load.
 *
 * Between looks at the keys and the file the program sleeps, so an idle
 * window costs next to nothing.
 */
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "error_box.h"
#include "file_stamp.h"
#include "gradient.h"
#include "scene.h"

#define LOOK_INTERVAL_MS 25 /* between looks at the keys and the file */
#define SETTLE_LOOKS 8      /* the longest wait for a file being written */

/* One scene file named on the command line. */
struct VIEW_SCENE {
  std::string path;
  BITMAP *picture = nullptr; /* the last good picture, or none */
  FILE_STAMP stamp{};        /* the file as it was when last loaded */
  std::string error;         /* why the last load failed; empty if it did not */
};

struct VIEW_ARGS {
  PICTURE_SIZE size;
  std::vector<std::string> scenes;
};

static volatile int close_requested = 0;

/* Runs on the library's own thread: only a flag is set. */
static void on_close_button(void) { close_requested = 1; }

/* One thread per core: a large window redraws the sooner. */
static int32_t render_threads(void) {
  unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int32_t>(cores) : 1;
}

/* Loads the scene and, if it loads, renders it at the window's size as its
 * new picture. The file's stamp is taken first, so that a save made during
 * the load is seen as a change afterwards. */
static void load_scene(VIEW_SCENE *scene, int width, int height) {
  scene->stamp = file_stamp(scene->path.c_str());
  GRADIENT_LIST list;
  int32_t scene_width, scene_height;
  SCENE_ERROR error;
  if (scene_load(scene->path.c_str(), &list, &scene_width, &scene_height, &error) != 0) {
    scene->error = error.message;
    fprintf(stderr, "%s\n", error.message);
    return;
  }
  if (!scene->picture) scene->picture = create_bitmap_ex(32, width, height);
  if (scene->picture) {
    gradient_render_threads(scene->picture, &list, render_threads());
    scene->error.clear();
  } else {
    scene->error = scene->path + ": out of memory for the picture";
    fprintf(stderr, "%s\n", scene->error.c_str());
  }
  gradient_list_clear(&list);
}

/* The picture, or black, with the error over it; then all at once on the
 * screen. */
static void show_scene(const VIEW_SCENE *scene, BITMAP *frame) {
  if (scene->picture)
    blit(scene->picture, frame, 0, 0, 0, 0, frame->w, frame->h);
  else
    clear_to_color(frame, makecol(0, 0, 0));
  if (!scene->error.empty()) draw_error_box(frame, scene->error);
  blit(frame, screen, 0, 0, 0, 0, frame->w, frame->h);
}

static void set_title(const VIEW_SCENE *scene) {
  size_t slash = scene->path.rfind('/');
  std::string name = slash == std::string::npos ? scene->path : scene->path.substr(slash + 1);
  set_window_title((name + " - gradient-view").c_str());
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
  if (scene_load(args->scenes[0].c_str(), &list, width, height, nullptr) == 0) gradient_list_clear(&list);
}

/* Waits, a look at a time and for a few at most, until a file that has
 * just changed stops changing: an editor writing it in place is then done,
 * and the half-written file is not shown in between. */
static void wait_until_settled(const char *path, FILE_STAMP seen) {
  for (int look = 0; look < SETTLE_LOOKS; look++) {
    rest(LOOK_INTERVAL_MS);
    FILE_STAMP now = file_stamp(path);
    if (!file_stamp_differs(&now, &seen)) return;
    seen = now;
  }
}

/* What a key asks for. */
enum VIEW_ACTION { ACTION_NONE, ACTION_NEXT, ACTION_PREVIOUS, ACTION_RELOAD, ACTION_QUIT };

static VIEW_ACTION next_action(void) {
  if (close_requested) return ACTION_QUIT;
  if (keyboard_needs_poll()) poll_keyboard();
  if (!keypressed()) return ACTION_NONE;
  switch (readkey() >> 8) {
    case KEY_SPACE:
    case KEY_RIGHT:
      return ACTION_NEXT;
    case KEY_LEFT:
    case KEY_BACKSPACE:
      return ACTION_PREVIOUS;
    case KEY_R:
      return ACTION_RELOAD;
    case KEY_ESC:
      return ACTION_QUIT;
    default:
      return ACTION_NONE;
  }
}

/* Shows the scenes until the user quits. */
static void view_scenes(std::vector<VIEW_SCENE> &scenes, BITMAP *frame) {
  const int count = static_cast<int>(scenes.size());
  int shown = 0;
  bool load = true;
  for (;;) {
    VIEW_SCENE *scene = &scenes[static_cast<size_t>(shown)];
    if (load) {
      set_title(scene);
      load_scene(scene, frame->w, frame->h);
      show_scene(scene, frame);
      load = false;
    }
    VIEW_ACTION action = next_action();
    if (action == ACTION_QUIT) return;
    if (action == ACTION_NEXT) shown = (shown + 1) % count;
    if (action == ACTION_PREVIOUS) shown = (shown + count - 1) % count;
    if (action != ACTION_NONE) {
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
      fprintf(stderr, "gradient-view: cannot start the library on display %s %s\n", display, allegro_error);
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
  BITMAP *frame = create_bitmap_ex(32, width, height);
  if (!frame) {
    fprintf(stderr, "gradient-view: out of memory for a %dx%d picture\n", width, height);
    return 1;
  }

  std::vector<VIEW_SCENE> scenes(args.scenes.size());
  for (size_t i = 0; i < scenes.size(); i++) scenes[i].path = args.scenes[i];
  view_scenes(scenes, frame);

  for (VIEW_SCENE &scene : scenes)
    if (scene.picture) destroy_bitmap(scene.picture);
  destroy_bitmap(frame);
  set_gfx_mode(GFX_TEXT, 80, 25, 0, 0);
  remove_keyboard();
  allegro_exit();
  return 0;
}
END_OF_MAIN()
