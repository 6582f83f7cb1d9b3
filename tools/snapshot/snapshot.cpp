/*
 * gradient-snapshot: renders one of the demo's examples headless, with no
 * display and no keyboard, and writes it as a PNG with exact colours.
 *
 *   gradient-snapshot [--hints] N OUT.png
 *   gradient-snapshot --calculating OUT.png
 *
 * --hints draws the hint lines over the picture as the screen shows them
 * after that example; --calculating writes the screen shown while an
 * example is computed. The file appears under its final name only once it
 * has been written whole.
 */
#include <allegro.h>
#include <loadpng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gradient.h"
#include "prompts.h"
#include "scenes.h"

#define SNAPSHOT_W 640
#define SNAPSHOT_H 480

static const char usage[] =
    "usage: gradient-snapshot [--hints] N OUT.png   (N is 1 to 4)\n"
    "       gradient-snapshot --calculating OUT.png\n";

struct SNAPSHOT_ARGS {
  int hints;
  int calculating;
  int example;
  const char *out;
};

static int parse_example_number(const char *text) {
  if (strlen(text) != 1 || text[0] < '1' || text[0] > '0' + EXAMPLE_COUNT) return 0;
  return text[0] - '0';
}

static int parse_args(int argc, char **argv, SNAPSHOT_ARGS *args) {
  int first = 1;
  args->hints = 0;
  args->calculating = 0;
  args->example = 0;
  if (argc == 3 && strcmp(argv[1], "--calculating") == 0) {
    args->calculating = 1;
    args->out = argv[2];
    return *args->out ? 0 : -1;
  }
  if (argc > 1 && strcmp(argv[1], "--hints") == 0) {
    args->hints = 1;
    first = 2;
  }
  if (argc - first != 2) return -1;
  args->example = parse_example_number(argv[first]);
  args->out = argv[first + 1];
  if (!args->example) return -1;
  return *args->out ? 0 : -1;
}

static BITMAP *render_screen(const SNAPSHOT_ARGS *args) {
  BITMAP *picture = create_bitmap_ex(32, SNAPSHOT_W, SNAPSHOT_H);
  if (!picture) return nullptr;
  if (args->calculating) {
    draw_calculating_screen(picture);
    return picture;
  }
  const int number = args->example;
  GRADIENT_LIST list;
  gradient_list_init(&list);
  add_example(&list, number);
  gradient_render(picture, &list);
  gradient_list_clear(&list);
  if (args->hints) draw_hints(picture, number == 1 || later_examples[number - 2].space_hint, 1);
  return picture;
}

/* Writes picture to a fresh file beside out, then renames it into place. */
static int save_whole_png(BITMAP *picture, const char *out) {
  std::string temporary = std::string(out) + ".XXXXXX";
  int fd = mkstemp(&temporary[0]);
  if (fd < 0) return -1;
  /* mkstemp makes the file private; give it the usual mode. */
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  BITMAP *opaque = create_bitmap_ex(24, picture->w, picture->h);
  int result = -1;
  if (opaque) {
    blit(picture, opaque, 0, 0, 0, 0, picture->w, picture->h);
    if (save_png(temporary.c_str(), opaque, nullptr) == 0 && rename(temporary.c_str(), out) == 0) result = 0;
    destroy_bitmap(opaque);
  }
  if (result != 0) {
    int saved = errno;
    remove(temporary.c_str());
    errno = saved;
  }
  return result;
}

int main(int argc, char **argv) {
  SNAPSHOT_ARGS args;
  if (parse_args(argc, argv, &args) != 0) {
    fputs(usage, stderr);
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    fprintf(stderr, "gradient-snapshot: could not start the library: %s\n", allegro_error);
    return 1;
  }
  set_color_depth(32);
  BITMAP *picture = render_screen(&args);
  if (!picture) {
    fputs("gradient-snapshot: out of memory\n", stderr);
    return 1;
  }
  int result = save_whole_png(picture, args.out);
  destroy_bitmap(picture);
  if (result != 0) {
    fprintf(stderr, "gradient-snapshot: cannot write %s: %s\n", args.out, errno ? strerror(errno) : "write failed");
    return 1;
  }
  return 0;
}
