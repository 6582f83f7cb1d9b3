/*
 * Picture files written whole: a private temporary beside the target,
 * renamed into place once the library's writer has finished.
 */
#include "picture_file.h"

#include <allegro.h>
#include <loadpng.h>  // needs allegro.h first
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

const char picture_formats[] = "PNG, BMP, TGA or PCX";

int picture_format_known(const char *path) {
  static const char *const extensions[] = {".png", ".bmp", ".tga", ".pcx"};
  size_t length = strlen(path);
  for (const char *extension : extensions)
    if (length > 4 && strcasecmp(path + length - 4, extension) == 0) return 1;
  return 0;
}

/* The extension of path is kept on the temporary: the library's writers
 * choose the format by it. */
static std::string temporary_name(const char *path) {
  std::string name(path);
  return name.substr(0, name.size() - 4) + ".tmp" + std::to_string(getpid()) + "-XXXXXX" + name.substr(name.size() - 4);
}

int save_picture_file(BITMAP *picture, const char *path) {
  if (!picture_format_known(path)) {
    errno = EINVAL;
    return -1;
  }
  std::string temporary = temporary_name(path);
  int fd = mkstemps(&temporary[0], 4);
  if (fd < 0) return -1;
  /* mkstemps makes the file private; give it the usual mode. */
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  /* Every writer gets the picture as 24-bit colour: a 32-bit bitmap would
   * be written with an alpha channel of zero, fully transparent. */
  BITMAP *opaque = create_bitmap_ex(24, picture->w, picture->h);
  /* zlib's own default level: the best compression made files a sixth
   * smaller but six times slower to write. */
  _png_compression_level = 6;
  int result = -1;
  errno = 0;
  if (opaque) {
    blit(picture, opaque, 0, 0, 0, 0, picture->w, picture->h);
    if (save_bitmap(temporary.c_str(), opaque, nullptr) == 0 && rename(temporary.c_str(), path) == 0) result = 0;
    destroy_bitmap(opaque);
  } else {
    errno = ENOMEM;
  }
  if (result != 0) {
    int saved = errno;
    remove(temporary.c_str());
    errno = saved;
  }
  return result;
}

int save_picture_or_say(const char *program, BITMAP *picture, const char *path) {
  if (save_picture_file(picture, path) == 0) return 0;
  fprintf(stderr, "%s: cannot write %s: %s\n", program, path,
          errno ? strerror(errno) : "the picture could not be encoded");
  return -1;
}
