/*
 * The scene loader's entry points: a scene's text read from a file or
 * given in memory, read and checked (scene_read.cpp), and handed to the
 * engine as a list. Nothing is added to the list until the whole file is
 * known to be good.
 */
#include "scene.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "scene_messages.h"
#include "scene_read.h"
#include "scene_text_file.h"

int32_t scene_load_buffer(const char *name, const char *text, size_t size, GRADIENT_LIST *list, int32_t *width,
                          int32_t *height, SCENE_ERROR *error) {
  if (!name) name = "<scene>";
  if (!list || !width || !height || (!text && size > 0)) {
    scene_report(error, name, 0, 0, "no scene given");
    return -1;
  }
  gradient_list_init(list);
  try {
    SCENE_READ scene;
    if (scene_read(name, text, size, &scene, error) != 0) return -1;
    /* A scene that moves: its first frame. */
    for (SCENE_SOURCE &source : scene.sources) scene_source_values_at(source, 0.0, scene.duration, &source);
    if (scene_sources_list(scene.sources, list) != 0) {
      scene_report(error, name, 0, 0, "out of memory");
      return -1;
    }
    *width = scene.width;
    *height = scene.height;
    return 0;
  } catch (const std::bad_alloc &) {
    gradient_list_clear(list);
    scene_report(error, name, 0, 0, "out of memory");
  }
  return -1;
}

int32_t scene_load_fd(int fd, const char *name, GRADIENT_LIST *list, int32_t *width, int32_t *height,
                      SCENE_ERROR *error) {
  if (!name) name = "<scene>";
  std::string text;
  std::string why = scene_read_text(fd, &text);
  if (!why.empty()) {
    scene_report(error, name, 0, 0, why);
    if (list) gradient_list_init(list);
    return -1;
  }
  return scene_load_buffer(name, text.data(), text.size(), list, width, height, error);
}

int32_t scene_load(const char *path, GRADIENT_LIST *list, int32_t *width, int32_t *height, SCENE_ERROR *error) {
  if (!path) {
    scene_report(error, "<scene>", 0, 0, "no file given");
    return -1;
  }
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    scene_report(error, path, 0, 0, std::string("cannot read: ") + strerror(errno));
    if (list) gradient_list_init(list);
    return -1;
  }
  int32_t result = scene_load_fd(fd, path, list, width, height, error);
  close(fd);
  return result;
}
