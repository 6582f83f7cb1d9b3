/*
 * Draws a list of sources into a window: a white light over a dark blue
 * level, with an orange line below it. Escape or the close box quits; so
 * does the end of SECONDS, when given.
 *
 *   draw_window [SECONDS]
 */
#include <allegro.h>
#include <gradient/gradient.h>
#include <stdlib.h>

static volatile int closed = 0;
static void on_close(void) { closed = 1; }

int main(int argc, char **argv) {
  const int seconds = argc > 1 ? atoi(argv[1]) : 0;
  if (allegro_init() != 0) return 1;
  install_keyboard();
  install_timer();
  set_color_depth(32);
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
    allegro_message("Cannot open a window: %s\n", allegro_error);
    return 1;
  }
  set_window_title("draw_window");
  set_close_button_callback(on_close);

  /* Each source by field name: what each number is reads beside it. */
  const GRADIENT_SOURCE sky = {
      .shape = SHAPE_FLAT, .strength = 1.0f, .falloff = 1.0f, .x = 30, .r = 20, .g = 30, .b = 90};
  const GRADIENT_SOURCE horizon = {
      .shape = SHAPE_HLINE, .strength = 1.0f, .falloff = 1.0f, .y = 479, .r = 255, .g = 120, .b = 20, .radius = 200};
  const GRADIENT_SOURCE light = {.shape = SHAPE_POINT,
                                 .strength = 1.0f,
                                 .falloff = 2.0f,
                                 .x = 320,
                                 .y = 240,
                                 .r = 255,
                                 .g = 255,
                                 .b = 255,
                                 .radius = 180};
  GRADIENT_LIST list;
  gradient_list_init(&list);
  gradient_list_add_source(&list, &sky);
  gradient_list_add_source(&list, &horizon);
  gradient_list_add_source(&list, &light);

  /* The engine draws into a memory bitmap; the screen gets it whole. */
  BITMAP *picture = create_bitmap(SCREEN_W, SCREEN_H);
  if (!picture) {
    gradient_list_clear(&list);
    return 1;
  }
  gradient_render(picture, &list);
  blit(picture, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);

  for (int waited = 0; !key[KEY_ESC] && !closed && (seconds == 0 || waited < seconds * 100); waited++) rest(10);

  destroy_bitmap(picture);
  gradient_list_clear(&list);
  return 0;
}
END_OF_MAIN()
