/*
 * gradient-render: renders a scene file to a picture file, headless, with
 * no display and no keyboard.
 *
 *   gradient-render [--size WxH] [--threads N] SCENE OUT
 *
 * SCENE may be - for standard input. OUT's extension chooses the format.
 * Exit status 0 on success, 2 for a usage or scene error, 1 when the
 * picture cannot be made or written; on failure no file is created and an
 * existing one is left as it was.
 */
#include <allegro.h>
#include <loadpng.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "command_line.h"
#include "gradient.h"
#include "picture_file.h"
#include "scene.h"

struct RENDER_ARGS {
  std::string scene;
  std::string out;
  PICTURE_SIZE size;
  int threads = 0; /* 0: one per core */
};

static int load_scene(const std::string &path, GRADIENT_LIST *list, int32_t *width, int32_t *height,
                      SCENE_ERROR *error) {
  if (path != "-") return scene_load(path.c_str(), list, width, height, error);
  std::string text(std::istreambuf_iterator<char>(std::cin), {});
  return scene_load_buffer("<stdin>", text.data(), text.size(), list, width, height, error);
}

int main(int argc, char **argv) {
  RENDER_ARGS args;
  CLI::App app("Renders a gradient scene file to a picture file.", "gradient-render");
  add_version_flag(app);
  add_size_option(app, &args.size);
  app.add_option("--threads", args.threads, "threads to draw with (default: one per core); the picture is the same")
      ->check(CLI::Range(1, 256));
  app.add_option("SCENE", args.scene, "the scene file, or - for standard input")->required();
  app.add_option("OUT", args.out, std::string("the picture file: ") + picture_formats + ", by its extension")
      ->required();
  app.footer("Exit status: 0 when written, 2 for a usage or scene error, 1 when the picture cannot be written.");
  int status = parse_command_line(app, argc, argv);
  if (status >= 0) return status;
  if (!picture_format_known(args.out.c_str()))
    return usage_error(app, args.out + ": unknown picture format; expected a name ending in .png, .bmp, .tga or .pcx");

  GRADIENT_LIST list;
  int32_t width, height;
  SCENE_ERROR error;
  if (load_scene(args.scene, &list, &width, &height, &error) != 0) {
    fprintf(stderr, "%s\n", error.message);
    return EXIT_USAGE;
  }
  if (args.size.width) {
    width = args.size.width;
    height = args.size.height;
  }

  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    fprintf(stderr, "gradient-render: could not start the library: %s\n", allegro_error);
    gradient_list_clear(&list);
    return EXIT_WRITE_FAILED;
  }
  register_png_file_type();
  set_color_depth(32);
  BITMAP *picture = create_bitmap_ex(32, width, height);
  if (!picture) {
    fprintf(stderr, "gradient-render: out of memory for a %dx%d picture\n", width, height);
    gradient_list_clear(&list);
    return EXIT_WRITE_FAILED;
  }
  if (args.threads == 0) args.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  gradient_render_threads(picture, &list, args.threads);
  gradient_list_clear(&list);
  status = save_picture_or_say("gradient-render", picture, args.out.c_str()) == 0 ? 0 : EXIT_WRITE_FAILED;
  destroy_bitmap(picture);
  return status;
}
