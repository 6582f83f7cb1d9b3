/*
 * A scene file to a picture file, headless: the scene loaded into a list,
 * drawn whole, and saved by Allegro's own saver (BMP, PCX or TGA by OUT's
 * extension).
 *
 *   scene_to_file SCENE OUT
 */
#include <allegro.h>
#include <errno.h>
#include <gradient/gradient.h>
#include <gradient/scene.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: scene_to_file SCENE OUT\n");
    return 2;
  }
  GRADIENT_LIST list;
  int32_t width, height;
  SCENE_ERROR error;
  if (scene_load(argv[1], &list, &width, &height, &error) != 0) {
    fprintf(stderr, "%s\n", error.message); /* file:line:column: what */
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    gradient_list_clear(&list);
    return 1;
  }
  set_color_depth(32);
  BITMAP *picture = create_bitmap_ex(32, width, height);
  BITMAP *file = create_bitmap_ex(24, width, height); /* a 32-bit bitmap saves as transparent */
  int status = 1;
  if (picture && file) {
    gradient_render_threads(picture, &list, 2);
    blit(picture, file, 0, 0, 0, 0, width, height);
    if (save_bitmap(argv[2], file, NULL) == 0)
      status = 0;
    else
      fprintf(stderr, "cannot write %s\n", argv[2]);
  }
  if (file) destroy_bitmap(file);
  if (picture) destroy_bitmap(picture);
  gradient_list_clear(&list);
  return status;
}
