/*
 * Scene files opened without blocking: O_NONBLOCK makes open() return at
 * once even on a FIFO without a writer, and fstat() then tells what it is.
 */
#include "scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "command_line.h"
#include "scene.h"

/* The open file, or -1 with *why set. */
static int open_regular(const char *path, std::string *why) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = strerror(errno);
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    *why = strerror(errno);
  } else if (S_ISREG(info.st_mode)) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  } else {
    *why = S_ISDIR(info.st_mode) ? strerror(EISDIR) : "not a regular file (a FIFO or a device is never read)";
  }
  close(fd);
  return -1;
}

std::string load_regular_scene(const char *path, GRADIENT_LIST *list, int32_t *width, int32_t *height) {
  std::string why;
  int fd = open_regular(path, &why);
  if (fd < 0) {
    gradient_list_init(list);
    return printable_name(path) + ": cannot read: " + why;
  }
  SCENE_ERROR error;
  int32_t result = scene_load_fd(fd, path, list, width, height, &error);
  close(fd);
  return result == 0 ? "" : error.message;
}

std::string load_regular_document(const char *path, SCENE_DOCUMENT *document) {
  std::string why;
  int fd = open_regular(path, &why);
  if (fd < 0) return printable_name(path) + ": cannot read: " + why;
  SCENE_ERROR error;
  int32_t result = scene_document_load_fd(document, fd, path, &error);
  close(fd);
  return result == 0 ? "" : error.message;
}
