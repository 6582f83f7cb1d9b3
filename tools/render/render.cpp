/*
 * gradient-render: renders a scene file to a picture file, headless, with
 * no display and no keyboard.
 *
 *   gradient-render [--size WxH] [--threads N] [--quiet] [--time T | --frame N] SCENE OUT
 *   gradient-render [--size WxH] [--threads N] [--quiet] --frames PATTERN SCENE
 *   gradient-render [--size WxH] [--threads N] [--quiet] [--animate] SCENE OUT.apng
 *
 * SCENE may be - for standard input. OUT's extension chooses the format.
 * A scene that moves is drawn at time T, or at frame N, or as every frame
 * of its loop, each to the name PATTERN gives its number (frame-%04d.png),
 * or as one animated PNG (OUT ending in .apng, or --animate with .png).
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
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "apng_file.h"
#include "command_line.h"
#include "frame_files.h"
#include "frame_names.h"
#include "gradient.h"
#include "picture_file.h"
#include "render_bands.h"
#include "replace_file.h"
#include "scene.h"
#include "scene_animation.h"

struct RENDER_ARGS {
  std::string scene;
  std::string out;
  PICTURE_SIZE size;
  int threads = 0; /* 0: one per core */
  bool quiet = false;
  double time = 0.0;    /* --time */
  int32_t frame = -1;   /* --frame, or -1 */
  std::string frames;   /* --frames PATTERN */
  bool animate = false; /* --animate, or OUT ending in .apng */
  FRAME_NAMES frame_names;
};

/* Whether name ends in extension, in either case. */
static bool has_extension(const std::string &name, const std::string &extension) {
  if (name.size() <= extension.size()) return false;
  for (size_t i = 0; i < extension.size(); i++)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - extension.size() + i])) != extension[i])
      return false;
  return true;
}

static SCENE_ANIMATION *load_scene(const std::string &path, SCENE_ERROR *error) {
  if (path == "-") return scene_animation_load_fd(0, "<stdin>", error);
  return scene_animation_load(path.c_str(), error);
}

/* Whether writing OUT would replace the scene being read: a picture over
 * its own scene is surely a slip, and would lose the scene. */
static bool out_is_the_scene(const std::string &scene, const std::string &target) {
  if (scene != "-") return same_file(scene.c_str(), target.c_str());
  struct stat in, out;
  return fstat(0, &in) == 0 && stat(target.c_str(), &out) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

/* Where OUT may go: its target checked, and not the scene itself. -1 to
 * go on, or the exit status. */
static int check_out(const RENDER_ARGS *args, const std::string &out, CLI::App &app) {
  std::string target;
  const std::string why = replacement_target(out.c_str(), &target);
  if (!why.empty()) {
    fprintf(stderr, "gradient-render: cannot write %s: %s\n", printable_name(out).c_str(), why.c_str());
    return EXIT_WRITE_FAILED;
  }
  if (out_is_the_scene(args->scene, target))
    return usage_error(app, printable_name(out) + " is the scene file itself; expected another file for the picture");
  return -1;
}

/* The scene at time seconds drawn and written to out; "" or why not. */
static std::string render_frame(const RENDER_ARGS *args, const SCENE_ANIMATION *animation, double time, int32_t width,
                                int32_t height, const std::string &out) {
  GRADIENT_LIST list;
  if (scene_animation_list(animation, time, &list) != 0) return "out of memory";
  PROGRESS_LINE progress;
  progress_start(&progress, !args->quiet && isatty(STDERR_FILENO));
  const std::string why =
      render_in_bands(&list, width, height, args->threads, out.c_str(), band_rows(width, height), &progress);
  progress_end(&progress);
  gradient_list_clear(&list);
  return why;
}

/* One picture: the frame --time or --frame names, or a still scene; the
 * exit status. */
static int write_picture(const RENDER_ARGS *args, const SCENE_ANIMATION *animation, int32_t width, int32_t height) {
  const double fps = scene_animation_fps(animation);
  const std::string why =
      render_frame(args, animation, args->frame >= 0 ? args->frame / fps : args->time, width, height, args->out);
  if (why.empty()) return 0;
  fprintf(stderr, "gradient-render: cannot write %s: %s\n", printable_name(args->out).c_str(), why.c_str());
  return EXIT_WRITE_FAILED;
}

/* Every frame as a numbered picture (--frames), each name checked before
 * any is written; the exit status. */
static int write_frames(const RENDER_ARGS *args, const SCENE_ANIMATION *animation, int32_t width, int32_t height,
                        CLI::App &app) {
  const int32_t frames = scene_animation_frames(animation);
  for (int32_t n = 0; n < frames; n++) {
    const int refused = check_out(args, frame_name(args->frame_names, n), app);
    if (refused >= 0) return refused;
  }
  PROGRESS_LINE progress;
  progress_start(&progress, !args->quiet && isatty(STDERR_FILENO));
  std::string failed;
  const std::string why =
      write_frame_files(animation, width, height, args->threads, args->frame_names, &progress, &failed);
  progress_end(&progress);
  if (why.empty()) return 0;
  fprintf(stderr, "gradient-render: cannot write %s: %s\n", printable_name(failed).c_str(), why.c_str());
  return EXIT_WRITE_FAILED;
}

/* Every frame as one animated PNG; the exit status. */
static int write_animation(RENDER_ARGS *args, SCENE_ANIMATION *animation, int32_t width, int32_t height) {
  if (args->threads == 0) args->threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  gradient_set_cancel(nullptr, nullptr);
  PROGRESS_LINE progress;
  progress_start(&progress, !args->quiet && isatty(STDERR_FILENO));
  const std::string why = write_apng(animation, width, height, args->threads, args->out.c_str(), &progress);
  progress_end(&progress);
  scene_animation_destroy(animation);
  if (why.empty()) return 0;
  fprintf(stderr, "gradient-render: cannot write %s: %s\n", printable_name(args->out).c_str(), why.c_str());
  return EXIT_WRITE_FAILED;
}

/* Renders the scene (a frame of it, or every frame) and writes it; the
 * exit status. */
static int render(RENDER_ARGS *args, CLI::App &app) {
  const bool every_frame = !args->frames.empty();
  if (!every_frame) {
    const int status = check_out(args, args->out, app);
    if (status >= 0) return status;
  }
  SCENE_ERROR error;
  SCENE_ANIMATION *animation = load_scene(args->scene, &error);
  if (!animation) {
    fprintf(stderr, "%s\n", error.message);
    return EXIT_USAGE;
  }
  int32_t width, height;
  scene_animation_size(animation, &width, &height);
  if (args->size.width) {
    width = args->size.width;
    height = args->size.height;
  }
  if (args->animate) return write_animation(args, animation, width, height);
  const std::string first = every_frame ? frame_name(args->frame_names, 0) : args->out;
  const std::string why = picture_size_refused(first.c_str(), width, height);
  if (!why.empty()) {
    fprintf(stderr, "gradient-render: cannot write %s: %s\n", printable_name(first).c_str(), why.c_str());
    scene_animation_destroy(animation);
    return EXIT_USAGE;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    fprintf(stderr, "gradient-render: could not start the library: %s\n", allegro_error);
    scene_animation_destroy(animation);
    return EXIT_WRITE_FAILED;
  }
  set_color_depth(32);
  /* No keyboard here: every band is drawn whole. */
  gradient_set_cancel(nullptr, nullptr);
  if (args->threads == 0) args->threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int status =
      every_frame ? write_frames(args, animation, width, height, app) : write_picture(args, animation, width, height);
  scene_animation_destroy(animation);
  return status;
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
  CLI::Option *time =
      app.add_option_function<std::string>(
             "--time",
             [&args](const std::string &text) {
               const char *end = text.data() + text.size();
               const std::from_chars_result read = std::from_chars(text.data(), end, args.time);
               if (read.ec != std::errc() || read.ptr != end || !std::isfinite(args.time) || args.time < 0.0)
                 throw CLI::ValidationError("--time",
                                            "expected seconds, 0 or more, not \"" + printable_name(text) + "\"");
             },
             "draw a scene that moves at this time, in seconds (default 0)")
          ->type_name("T");
  CLI::Option *frame = app.add_option_function<std::string>(
                              "--frame",
                              [&args](const std::string &text) {
                                args.frame = text == "0" ? 0 : whole_number(text, INT32_MAX);
                                if (args.frame == 0 && text != "0")
                                  throw CLI::ValidationError("--frame", "expected a frame number, 0 or more, not \"" +
                                                                            printable_name(text) + "\"");
                              },
                              "draw frame N of a scene that moves: the time N / fps")
                           ->type_name("N");
  CLI::Option *frames =
      app.add_option("--frames", args.frames,
                     "write every frame of the loop, each to PATTERN with its number (frames/glow-%04d.png)")
          ->type_name("PATTERN");
  time->excludes(frame);
  frames->excludes(time)->excludes(frame);
  app.add_flag("--animate", args.animate,
               "write every frame of the loop to OUT, a .png, as an animated PNG (as OUT "
               "ending in .apng does)")
      ->excludes(time)
      ->excludes(frame)
      ->excludes(frames);
  app.add_option("SCENE", args.scene, "the scene file, or - for standard input")->required();
  app.add_option("OUT", args.out, std::string("the picture file: ") + picture_formats + ", by its extension");
  app.footer("Exit status: 0 when written, 2 for a usage or scene error, 1 when the picture cannot be written.");
  int status = parse_command_line(app, argc, argv);
  if (status >= 0) return status;
  if (args.out.empty() == args.frames.empty())
    return usage_error(app, "expected OUT, or --frames PATTERN, but not both");
  if (!args.frames.empty()) {
    const std::string why = frame_names_read(args.frames, &args.frame_names);
    if (!why.empty()) return usage_error(app, "--frames " + printable_name(args.frames) + ": " + why);
    args.out = frame_name(args.frame_names, 0);
  }
  const bool apng = has_extension(args.out, ".apng");
  if (apng && (!args.frames.empty() || args.frame >= 0 || args.time != 0.0))
    return usage_error(app, printable_name(args.out) + " holds every frame; expected no --time, --frame or --frames");
  if (args.animate && !apng && !has_extension(args.out, ".png"))
    return usage_error(app, "--animate writes an animated PNG; expected OUT ending in .png or .apng");
  args.animate = args.animate || apng;
  if (!args.animate && !picture_format_known(args.out.c_str()))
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
