/*
 * The gradient demo: starts the library, the keyboard and a 640x480 32-bit
 * mode, renders the examples into a backbuffer one after another on the
 * space bar, and shuts down in reverse order after escape.
 */
#include <allegro.h>

#include "cycle.h"
#include "gradient.h"
#include "keys.h"
#include "prompts.h"

static const char window_title[] = "Velmorra Test3(*fix2*) (10/Aug/2005) -Odrance-";

int main(void) {
  const int width = 640;
  const int height = 480;
  const int colour_depth = 32;
  BITMAP *backbuffer = nullptr;
  GRADIENT_LIST examples;

  if (allegro_init() != 0) {
    allegro_message("Could not initialize Allegro.");
    return -1;
  }
  if (install_keyboard() != 0) {
    allegro_message("Keyboard failed.");
    return -2;
  }
  set_color_depth(colour_depth);
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) != 0 &&
      set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, width, height, 0, 0) != 0) {
    allegro_message("Could not set gfx mode.");
    return -3;
  }
  set_window_title(window_title);
  backbuffer = create_bitmap_ex(colour_depth, SCREEN_W, SCREEN_H);
  if (!backbuffer) return -4;

  show_calculating_screen();
  present_example(backbuffer, &examples, 1);
  run_example_cycle(backbuffer, &examples);
  wait_for_key(KEY_ESC);

  destroy_bitmap(backbuffer);
  backbuffer = nullptr;
  set_gfx_mode(GFX_TEXT, 80, 25, 0, 0);
  remove_keyboard();
  allegro_exit();
  return 0;
}
END_OF_MAIN()
