/*
 * Editing a scene file's text as its author wrote it: the document is
 * loaded, its first source moved 10 pixels right, and the new text
 * written to standard output. Every byte but the changed value stays:
 * comments, spacing, number forms.
 *
 *   edit_scene_text SCENE
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "scene_document.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: edit_scene_text SCENE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    perror(argv[1]);
    return 2;
  }
  SCENE_DOCUMENT document;
  SCENE_ERROR error;
  const int32_t loaded = scene_document_load_fd(&document, fd, argv[1], &error);
  close(fd);
  if (loaded != 0) {
    fprintf(stderr, "%s\n", error.message);
    return 2;
  }
  if (document.sources.empty()) {
    fprintf(stderr, "%s: no source to move\n", argv[1]);
    return 1;
  }
  SCENE_SOURCE &first = document.sources[0];
  if (first.shape == SHAPE_CURVE)
    first.x_offset += 10;
  else
    first.x += 10; /* a flat level or an hline has no column: nothing changes */
  std::string text;
  const std::string why = scene_document_text(&document, &text); /* checked to load back as edited */
  if (!why.empty()) {
    fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
    return 1;
  }
  fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
