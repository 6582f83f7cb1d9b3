/*
 * Editing a scene file's text as its author wrote it, through the C
 * interface: the first source moved 10 pixels right, and the new text
 * written to standard output. Every byte but the changed value stays:
 * comments, spacing, number forms.
 *
 *   edit_scene_text SCENE
 */
#include <gradient/scene_edit.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv) {
  SCENE_ERROR error;
  SCENE_DOCUMENT *document;
  char shape[32], value[64];
  const char *key;
  char *text;
  size_t size;
  if (argc != 2) {
    fputs("usage: edit_scene_text SCENE\n", stderr);
    return 2;
  }
  document = scene_edit_load_file(argv[1], &error);
  if (!document) {
    fprintf(stderr, "%s\n", error.message);
    return 2;
  }
  if (scene_edit_count(document) == 0) {
    fprintf(stderr, "%s: no source to move\n", argv[1]);
    scene_edit_destroy(document);
    return 1;
  }
  /* Values come and go as TOML text: a curve's column is its x_offset; a
   * flat level or an hline has none, and nothing changes. */
  scene_edit_get(document, 0, "shape", shape, sizeof shape);
  key = strcmp(shape, "\"curve\"") == 0 ? "curve.x_offset" : "x";
  if (scene_edit_get(document, 0, key, value, sizeof value) >= 0) {
    snprintf(value, sizeof value, "%lld", strtoll(value, NULL, 10) + 10);
    if (scene_edit_set(document, 0, key, value, &error) != 0) {
      fprintf(stderr, "%s\n", error.message);
      scene_edit_destroy(document);
      return 1;
    }
  }
  text = scene_edit_text(document, &size, &error); /* checked to load back as edited */
  scene_edit_destroy(document);
  if (!text) {
    fprintf(stderr, "%s\n", error.message);
    return 1;
  }
  fwrite(text, 1, size, stdout);
  free(text);
  return 0;
}
