/*
 * A program that uses the installed gradient library, as any other would:
 * it draws the demo's first example with the engine's own calls, loads a
 * scene file through the public loader, and writes both as BMP files.
 *
 *   consumer SCENE OUT_DIR
 */
#include <allegro.h>
#include <gradient/gradient.h>
#include <gradient/scene.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

/* Renders list into a new w x h picture and writes it to path. */
static int render_to_file(GRADIENT_LIST *list, int w, int h, const std::string &path) {
  BITMAP *picture = create_bitmap_ex(32, w, h);
  BITMAP *file = create_bitmap_ex(24, w, h);
  int result = -1;
  if (picture && file) {
    gradient_render(picture, list);
    blit(picture, file, 0, 0, 0, 0, w, h);
    result = save_bitmap(path.c_str(), file, nullptr);
  }
  if (file) destroy_bitmap(file);
  if (picture) destroy_bitmap(picture);
  return result;
}

static void add_first_example(GRADIENT_LIST *list) {
  gradient_list_add(list, SHAPE_POINT, BLEND_ADD, 1.0f, 1.0f, 0, 0, 200, 200, 0, 500, nullptr);
  gradient_list_add(list, SHAPE_POINT, BLEND_ADD, 1.0f, 1.0f, 639, 479, 0, 200, 0, 500, nullptr);
  gradient_list_add(list, SHAPE_POINT, BLEND_ADD, 1.0f, 1.0f, 320, 240, 0, 0, 200, 500, nullptr);
  gradient_list_add(list, SHAPE_FLAT, BLEND_ADD, 1.0f, 1.0f, 40, 0, 255, 255, 255, 0, nullptr);
  gradient_list_add(list, SHAPE_CURVE, BLEND_ADD, 1.0f, 1.0f, 0, 0, 255, 200, 0, 200,
                    curve_create(3, 320, 320, 240, -1.0, 0.0, 0.0, 0.0));
  gradient_list_add(list, SHAPE_CURVE, BLEND_SUBTRACT, 1.0f, 1.0f, 0, 0, 0, 255, 128, 100,
                    curve_create(3, 320, 320, 240, -1.0, 0.0, 0.0, 0.0));
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fputs("usage: consumer SCENE OUT_DIR\n", stderr);
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  set_color_depth(32);

  GRADIENT_LIST list;
  gradient_list_init(&list);
  add_first_example(&list);
  int result = render_to_file(&list, 640, 480, std::string(argv[2]) + "/example-1.bmp");
  gradient_list_clear(&list);
  if (result != 0) return 1;

  int32_t width, height;
  SCENE_ERROR error;
  if (scene_load(argv[1], &list, &width, &height, &error) != 0) {
    fprintf(stderr, "%s\n", error.message);
    return 1;
  }
  result = render_to_file(&list, width, height, std::string(argv[2]) + "/scene.bmp");
  gradient_list_clear(&list);
  return result == 0 ? 0 : 1;
}
