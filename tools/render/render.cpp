/*
 * gradient-render: renders a scene file to a picture file, headless, with
 * no display and no keyboard.
 *
 *   gradient-render [--size WxH] [--threads N] [--quiet] [--time T | --frame N] SCENE OUT
 *   gradient-render [--size WxH] [--threads N] [--quiet] --frames PATTERN [--from N] [--to M] SCENE
 *   gradient-render [--size WxH] [--threads N] [--quiet] [--animate] SCENE OUT.apng
 *
 * SCENE may be - for standard input. OUT's extension chooses the format.
 * A scene that moves is drawn at time T, or at frame N, or as every frame
 * of its loop (or frames N to M of it), each to the name PATTERN gives its
 * number (frame-%04d.png),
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
#include <fast_float/fast_float.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "apng_file.h"
#include "command_line.h"
#include "frame_files.h"
#include "frame_names.h"
#include "frame_targets.h"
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
  int32_t from = 0;     /* --from: the first of them */
  int32_t to = -1;      /* --to: the last of them, or -1 for the loop's last */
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

/* The scene file's identity in *info; false when it has none. */
static bool scene_identity(const std::string &scene, struct stat *info) {
  return scene == "-" ? fstat(0, info) == 0 : stat(scene.c_str(), info) == 0;
}

/* Every frame as a numbered picture (--frames), or those from --from to
 * --to, each name checked before any is written; the exit status. */
static int write_frames(const RENDER_ARGS *args, const SCENE_ANIMATION *animation, int32_t width, int32_t height,
                        CLI::App &app) {
  const int32_t frames = scene_animation_frames(animation);
  const int32_t last = args->to < 0 ? frames - 1 : args->to;
  if (args->from >= frames || last >= frames)
    return usage_error(app, "--" + std::string(args->from >= frames ? "from " : "to ") +
                                std::to_string(args->from >= frames ? args->from : last) + ": the loop has " +
                                std::to_string(frames) + " frames; expected a frame from 0 to " +
                                std::to_string(frames - 1));
  if (args->from > last)
    return usage_error(app, "--from " + std::to_string(args->from) + " comes after --to " + std::to_string(last) +
                                "; expected the first frame, then the last");
  const bool shown = !args->quiet && isatty(STDERR_FILENO);
  PROGRESS_LINE progress;
  progress_start(&progress, shown, "names checked");
  struct stat scene;
  std::string name, why;
  const FRAME_TARGETS_FAULT fault =
      frame_targets_check(args->frame_names, args->from, last, scene_identity(args->scene, &scene) ? &scene : nullptr,
                          &progress, &name, &why);
  progress_end(&progress);
  if (fault == FRAME_TARGETS_REFUSED) return usage_error(app, why);
  if (fault == FRAME_TARGETS_UNWRITABLE) {
    fprintf(stderr, "gradient-render: cannot write %s: %s\n", printable_name(name).c_str(), why.c_str());
    return EXIT_WRITE_FAILED;
  }
  progress_start(&progress, shown, "frames");
  std::string failed;
  why = write_frame_files(animation, width, height, args->threads, args->frame_names, args->from, last, &progress,
                          &failed);
  progress_end(&progress);
  if (why.empty()) return 0;
  if (failed.empty())
    fprintf(stderr, "gradient-render: %s\n", why.c_str());
  else
    fprintf(stderr, "gradient-render: cannot write %s: %s\n", printable_name(failed).c_str(), why.c_str());
  return EXIT_WRITE_FAILED;
}

/* Every frame as one animated PNG; the exit status. */
static int write_animation(RENDER_ARGS *args, SCENE_ANIMATION *animation, int32_t width, int32_t height) {
  if (args->threads == 0) args->threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  gradient_set_cancel(nullptr, nullptr);
  PROGRESS_LINE progress;
  progress_start(&progress, !args->quiet && isatty(STDERR_FILENO), "frames");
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
  const std::string first = every_frame ? frame_name(args->frame_names, args->from) : args->out;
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
  /* One arena for every thread: the allocator otherwise makes another
   * whenever two threads meet in it, each reserving its own address space,
   * so that the memory a render takes would follow the machine's load
   * rather than the picture. */
  mallopt(M_ARENA_MAX, 1);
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
               const fast_float::from_chars_result read = fast_float::from_chars(text.data(), end, args.time);
               if (read.ec != std::errc() || read.ptr != end || !std::isfinite(args.time) || args.time < 0.0)
                 throw CLI::ValidationError("--time",
                                            "expected seconds, 0 or more, not \"" + printable_name(text) + "\"");
             },
             "draw a scene that moves at this time, in seconds (default 0)")
          ->type_name("T");
  /* A frame number, from 0 up: any frame of the loop or past it, which
   * comes round again as a time past the loop's end does. */
  const auto frame_number = [](const char *option, int32_t *value) {
    return [option, value](const std::string &text) {
      if (!read_whole_number(text, INT32_MAX, value))
        throw CLI::ValidationError(option, "expected a frame number from 0 to " + std::to_string(INT32_MAX) +
                                               ", not \"" + printable_name(text) + "\"");
    };
  };
  CLI::Option *frame = app.add_option_function<std::string>("--frame", frame_number("--frame", &args.frame),
                                                            "draw frame N of a scene that moves: the time N / fps")
                           ->type_name("N");
  CLI::Option *frames =
      app.add_option("--frames", args.frames,
                     "write every frame of the loop, each to PATTERN with its number (frames/glow-%04d.png)")
          ->type_name("PATTERN");
  CLI::Option *from = app.add_option_function<std::string>("--from", frame_number("--from", &args.from),
                                                           "with --frames, start at frame N (default 0)")
                          ->type_name("N");
  CLI::Option *to = app.add_option_function<std::string>("--to", frame_number("--to", &args.to),
                                                         "with --frames, end at frame M, included (default the last)")
                        ->type_name("M");
  from->needs(frames);
  to->needs(frames);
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
