/*
 * Plays a scene that moves in a window of its size, frame by frame at its
 * frames a second, looping: the scene is loaded once, and each frame's
 * list is the same list updated in place. A still scene shows still.
 * Escape or the close box quits; so does the end of SECONDS, when given.
 *
 *   play_scene SCENE [SECONDS]
 */
#define _POSIX_C_SOURCE 200809L /* clock_gettime */
#include <allegro.h>
#include <gradient/gradient.h>
#include <gradient/scene_animation.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static volatile int closed = 0;
static void on_close(void) { closed = 1; }

/* Seconds on a clock that only goes forward. */
static double now_seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: play_scene SCENE [SECONDS]\n");
    return 2;
  }
  const double seconds = argc > 2 ? atof(argv[2]) : 0.0;
  SCENE_ERROR error;
  SCENE_ANIMATION *animation = scene_animation_load(argv[1], &error);
  if (!animation) {
    fprintf(stderr, "%s\n", error.message);
    return 2;
  }
  int32_t width, height;
  scene_animation_size(animation, &width, &height);
  const int32_t fps = scene_animation_fps(animation), frames = scene_animation_frames(animation);

  if (allegro_init() != 0) {
    scene_animation_destroy(animation);
    return 1;
  }
  install_keyboard();
  set_color_depth(32);
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) != 0) {
    allegro_message("Cannot open a window of %dx%d: %s\n", width, height, allegro_error);
    scene_animation_destroy(animation);
    return 1;
  }
  set_window_title("play_scene");
  set_close_button_callback(on_close);
  BITMAP *picture = create_bitmap(width, height);
  GRADIENT_LIST list;
  if (!picture || scene_animation_list(animation, 0.0, &list) != 0) {
    allegro_message("Out of memory\n");
    if (picture) destroy_bitmap(picture);
    scene_animation_destroy(animation);
    return 1;
  }

  /* Frame N is drawn at N / fps seconds after the start, as gradient-render
   * --frame N draws it; between frames the program rests. */
  const double start = now_seconds();
  for (int64_t shown = -1; !key[KEY_ESC] && !closed;) {
    const double elapsed = now_seconds() - start;
    if (seconds > 0 && elapsed >= seconds) break;
    const int64_t frame = (int64_t)(elapsed * fps);
    if (frame != shown && (shown < 0 || frames > 1)) {
      scene_animation_update(animation, (double)(frame % frames) / fps, &list);
      gradient_render(picture, &list);
      blit(picture, screen, 0, 0, 0, 0, width, height);
      shown = frame;
    }
    rest(1);
  }

  gradient_list_clear(&list);
  destroy_bitmap(picture);
  scene_animation_destroy(animation);
  return 0;
}
END_OF_MAIN()
