/*
 * The scene loader's entry points: a scene's text read from a file or
 * given in memory, read and checked (scene_read.cpp), and handed to the
 * engine as a list. Nothing is added to the list until the whole file is
 * known to be good.
 */
#include "scene.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "scene_common.h"
#include "scene_messages.h"
#include "scene_read.h"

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

std::string scene_read_text(int fd, std::string *text) {
  try {
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
      text->reserve(static_cast<size_t>(std::min<off_t>(info.st_size, SCENE_MAX_BYTES + 1)));
    char chunk[65536];
    for (;;) {
      ssize_t got = read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return std::string("cannot read: ") + strerror(errno);
      if (got == 0) return "";
      if (text->size() + static_cast<size_t>(got) > SCENE_MAX_BYTES) return scene_too_large();
      text->append(chunk, static_cast<size_t>(got));
    }
  } catch (const std::bad_alloc &) {
    return "out of memory";
  }
}

std::string scene_read_file(const char *path, std::string *text) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot read: ") + strerror(errno);
  std::string why = scene_read_text(fd, text);
  close(fd);
  return why;
}

bool scene_read_file_reported(const char *path, std::string *text, SCENE_ERROR *error) {
  if (!path) {
    scene_report(error, "<scene>", 0, 0, "no file given");
    return false;
  }
  const std::string why = scene_read_file(path, text);
  if (why.empty()) return true;
  scene_report(error, path, 0, 0, why);
  return false;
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
