/*
 * gradient-render: renders a scene file to a picture file, headless, with
 * no display and no keyboard.
 *
 *   gradient-render [--size WxH] [--threads N] [--quiet] SCENE OUT
 *
 * SCENE may be - for standard input. OUT's extension chooses the format.
 * The picture is drawn and written a band of rows at a time, so that a
 * picture of any height needs a few tens of megabytes at most. On a
 * terminal, a render that takes more than half a second shows how far it
 * has gone on standard error, unless --quiet.
 * Exit status 0 on success, 2 for a usage or scene error, 1 when the
 * picture cannot be made or written; on failure no file is created and an
 * existing one is left as it was.
 */
#include <allegro.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "command_line.h"
#include "gradient.h"
#include "picture_file.h"
#include "render_bands.h"
#include "replace_file.h"
#include "scene.h"

struct RENDER_ARGS {
  std::string scene;
  std::string out;
  PICTURE_SIZE size;
  int threads = 0; /* 0: one per core */
  bool quiet = false;
};

static int load_scene(const std::string &path, GRADIENT_LIST *list, int32_t *width, int32_t *height,
                      SCENE_ERROR *error) {
  if (path == "-") return scene_load_fd(0, "<stdin>", list, width, height, error);
  return scene_load(path.c_str(), list, width, height, error);
}

/* Whether writing OUT would replace the scene being read: a picture over
 * its own scene is surely a slip, and would lose the scene. */
static bool out_is_the_scene(const std::string &scene, const std::string &target) {
  if (scene != "-") return same_file(scene.c_str(), target.c_str());
  struct stat in, out;
  return fstat(0, &in) == 0 && stat(target.c_str(), &out) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

static void cannot_write(const RENDER_ARGS *args, const std::string &why) {
  fprintf(stderr, "gradient-render: cannot write %s: %s\n", printable_name(args->out).c_str(), why.c_str());
}

/* Renders the scene and writes it; the exit status. */
static int render(RENDER_ARGS *args, CLI::App &app) {
  std::string target;
  std::string why = replacement_target(args->out.c_str(), &target);
  if (!why.empty()) {
    cannot_write(args, why);
    return EXIT_WRITE_FAILED;
  }
  if (out_is_the_scene(args->scene, target))
    return usage_error(app,
                       printable_name(args->out) + " is the scene file itself; expected another file for the picture");

  GRADIENT_LIST list;
  int32_t width, height;
  SCENE_ERROR error;
  if (load_scene(args->scene, &list, &width, &height, &error) != 0) {
    fprintf(stderr, "%s\n", error.message);
    return EXIT_USAGE;
  }
  if (args->size.width) {
    width = args->size.width;
    height = args->size.height;
  }

  why = picture_size_refused(args->out.c_str(), width, height);
  if (!why.empty()) {
    cannot_write(args, why);
    gradient_list_clear(&list);
    return EXIT_USAGE;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    fprintf(stderr, "gradient-render: could not start the library: %s\n", allegro_error);
    gradient_list_clear(&list);
    return EXIT_WRITE_FAILED;
  }
  set_color_depth(32);
  /* No keyboard here: every band is drawn whole. */
  gradient_set_cancel(nullptr, nullptr);
  if (args->threads == 0) args->threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  PROGRESS_LINE progress;
  progress_start(&progress, !args->quiet && isatty(STDERR_FILENO));
  why = render_in_bands(&list, width, height, args->threads, args->out.c_str(), band_rows(width, height), &progress);
  progress_end(&progress);
  gradient_list_clear(&list);
  if (why.empty()) return 0;
  cannot_write(args, why);
  return EXIT_WRITE_FAILED;
}

int main(int argc, char **argv) {
  /* Before anything is written: a signal must not leave a temporary. */
  replacement_cleanup_on_signals();
  /* Every band asks for the same memory again (the renderer's rows, on new
   * threads): kept by the allocator instead of given back and taken anew,
   * page by page, each time. */
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  RENDER_ARGS args;
  CLI::App app("Renders a gradient scene file to a picture file.", "gradient-render");
  add_version_flag(app);
  add_size_option(app, &args.size);
  add_threads_option(app, &args.threads, "threads to draw with (default: one per core); the picture is the same");
  app.add_flag("-q,--quiet", args.quiet, "no progress line on a terminal while a long render runs");
  app.add_option("SCENE", args.scene, "the scene file, or - for standard input")->required();
  app.add_option("OUT", args.out, std::string("the picture file: ") + picture_formats + ", by its extension")
      ->required();
  app.footer("Exit status: 0 when written, 2 for a usage or scene error, 1 when the picture cannot be written.");
  int status = parse_command_line(app, argc, argv);
  if (status >= 0) return status;
  if (!picture_format_known(args.out.c_str()))
    return usage_error(
        app, printable_name(args.out) + ": unknown picture format; expected a name ending in .png, .bmp, .tga or .pcx");
  try {
    return render(&args, app);
  } catch (const std::exception &e) {
    /* Only memory can run out here; the temporary, if any, is gone. */
    fprintf(stderr, "gradient-render: out of memory (%s)\n", e.what());
    return EXIT_WRITE_FAILED;
  }
}
