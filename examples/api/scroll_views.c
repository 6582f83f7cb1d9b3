/*
 * Scrolling over a picture far larger than the screen: each frame draws
 * only the part the camera sees, with gradient_render_view, into a bitmap
 * of the window's size. Headless, it checks what a game would take on
 * trust: each view is exactly that part of the whole picture.
 *
 *   scroll_views
 */
#include <allegro.h>
#include <errno.h>
#include <gradient/gradient.h>
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  set_color_depth(32);
  /* A world of 2000x1500 pixels with lights scattered over it. */
  GRADIENT_LIST world;
  gradient_list_init(&world);
  for (int i = 0; i < 12; i++)
    gradient_list_add(&world, SHAPE_POINT, BLEND_ADD, 1.0f, 1.5f, 150 + 613 * i % 1800, 120 + 397 * i % 1300,
                      60 + 40 * i % 196, 200 - 15 * i, 90 + 13 * i, 260, NULL);
  gradient_list_add(&world, SHAPE_HLINE, BLEND_ADD, 0.5f, 1.0f, 0, 1499, 30, 60, 200, 600, NULL);

  BITMAP *whole = create_bitmap_ex(32, 2000, 1500), *window = create_bitmap_ex(32, 320, 240);
  if (!whole || !window) return 1;
  gradient_render(whole, &world);

  int wrong = 0;
  /* The camera pans diagonally, then past the world's right edge. */
  const int cameras[][2] = {{0, 0}, {400, 300}, {1111, 777}, {1680, 1260}, {1900, 100}};
  for (size_t c = 0; c < sizeof cameras / sizeof cameras[0]; c++) {
    const int *camera = cameras[c];
    gradient_render_view(window, &world, camera[0], camera[1], 2);
    for (int y = 0; y < window->h; y++)
      for (int x = 0; x < window->w; x++) {
        const int wx = camera[0] + x, wy = camera[1] + y;
        if (wx < whole->w && wy < whole->h && getpixel(window, x, y) != getpixel(whole, wx, wy)) wrong++;
      }
  }
  printf("%d pixels differ\n", wrong);
  destroy_bitmap(window);
  destroy_bitmap(whole);
  gradient_list_clear(&world);
  return wrong == 0 ? 0 : 1;
}
