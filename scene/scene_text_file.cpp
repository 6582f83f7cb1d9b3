/*
 * A scene's text read from an open file or a path: to the end, within the
 * size limit, read errors reported.
 */
#include "scene_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "scene_messages.h"
#include "scene_read.h"

// Reads a scene's text chunk by chunk and returns the reason for a failure, an empty string
// meaning success. scene_read_file opens and closes the descriptor around this loop, and
// scene_read_file_reported turns a reason into a SCENE_ERROR. Text is appended, so after a failure
// the part already read stays in it.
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
      // Tested before appending, and counting what text held on entry, so a text of exactly
      // SCENE_MAX_BYTES passes and one byte more is refused.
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
