/*
 * A C program that uses the installed gradient library without Allegro:
 * it draws the demo's first example with the engine's own calls and a
 * scene file through the public loader into buffers of RGB bytes, writes
 * both as PPM files, and edits the scene's document, writing its text
 * back unchanged after a value set and set back.
 *
 *   consumer_c SCENE OUT_DIR
 */
#include <gradient/gradient.h>
#include <gradient/scene.h>
#include <gradient/scene_edit.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Renders list as a w x h picture into a PPM file at dir/name. */
static int render_to_file(const GRADIENT_LIST *list, int32_t w, int32_t h, const char *dir, const char *name) {
  char path[4096];
  unsigned char *pixels = malloc((size_t)w * (size_t)h * 3);
  FILE *file;
  int result = -1;
  snprintf(path, sizeof path, "%s/%s", dir, name);
  if (!pixels) return -1;
  if (gradient_render_buffer(pixels, 3 * w, w, h, GRADIENT_PIXEL_RGB, list, 0, 0, 2) == 0 &&
      (file = fopen(path, "wb")) != NULL) {
    fprintf(file, "P6\n%d %d\n255\n", (int)w, (int)h);
    result = fwrite(pixels, 3, (size_t)w * (size_t)h, file) == (size_t)w * (size_t)h ? 0 : -1;
    if (fclose(file) != 0) result = -1;
  }
  free(pixels);
  return result;
}

static void add_first_example(GRADIENT_LIST *list) {
  gradient_list_add(list, SHAPE_POINT, BLEND_ADD, 1.0f, 1.0f, 0, 0, 200, 200, 0, 500, NULL);
  gradient_list_add(list, SHAPE_POINT, BLEND_ADD, 1.0f, 1.0f, 639, 479, 0, 200, 0, 500, NULL);
  gradient_list_add(list, SHAPE_POINT, BLEND_ADD, 1.0f, 1.0f, 320, 240, 0, 0, 200, 500, NULL);
  gradient_list_add(list, SHAPE_FLAT, BLEND_ADD, 1.0f, 1.0f, 40, 0, 255, 255, 255, 0, NULL);
  gradient_list_add(list, SHAPE_CURVE, BLEND_ADD, 1.0f, 1.0f, 0, 0, 255, 200, 0, 200,
                    curve_create(3, 320, 320, 240, -1.0, 0.0, 0.0, 0.0));
  gradient_list_add(list, SHAPE_CURVE, BLEND_SUBTRACT, 1.0f, 1.0f, 0, 0, 0, 255, 128, 100,
                    curve_create(3, 320, 320, 240, -1.0, 0.0, 0.0, 0.0));
}

/* The scene's document: the second source's radius set, read back, and set
 * back, then the text written to dir/same.toml. */
static int edit_back_and_forth(const char *scene, const char *dir) {
  SCENE_ERROR error;
  SCENE_DOCUMENT *document = scene_edit_load_file(scene, &error);
  char was[64], now[64], path[4096];
  size_t size = 0;
  char *text;
  FILE *file;
  int result = -1;
  if (!document) {
    fprintf(stderr, "%s\n", error.message);
    return -1;
  }
  if (scene_edit_get(document, 1, "radius", was, sizeof was) > 0 &&
      scene_edit_set(document, 1, "radius", "123", &error) == 0 &&
      scene_edit_get(document, 1, "radius", now, sizeof now) == 3 && strcmp(now, "123") == 0 &&
      scene_edit_set(document, 1, "radius", was, &error) == 0 && (text = scene_edit_text(document, &size, &error))) {
    snprintf(path, sizeof path, "%s/same.toml", dir);
    if ((file = fopen(path, "wb")) != NULL) {
      result = fwrite(text, 1, size, file) == size ? 0 : -1;
      if (fclose(file) != 0) result = -1;
    }
    free(text);
  } else {
    fprintf(stderr, "editing %s: %s\n", scene, error.message);
  }
  scene_edit_destroy(document);
  return result;
}

int main(int argc, char **argv) {
  GRADIENT_LIST list;
  SCENE_ERROR error;
  int32_t width, height;
  int result;
  if (argc != 3) {
    fputs("usage: consumer_c SCENE OUT_DIR\n", stderr);
    return 2;
  }
  gradient_list_init(&list);
  add_first_example(&list);
  result = render_to_file(&list, 640, 480, argv[2], "example-1.ppm");
  gradient_list_clear(&list);
  if (result != 0) return 1;

  if (scene_load(argv[1], &list, &width, &height, &error) != 0) {
    fprintf(stderr, "%s\n", error.message);
    return 1;
  }
  result = render_to_file(&list, width, height, argv[2], "scene.ppm");
  gradient_list_clear(&list);
  if (result != 0) return 1;
  return edit_back_and_forth(argv[1], argv[2]) == 0 ? 0 : 1;
}
