/*
 * gradient-snapshot: renders one of the demo's examples headless, with no
 * display and no keyboard, and writes it as a picture file with exact
 * colours: PNG, BMP, TGA or PCX, by OUT's extension.
 *
 *   gradient-snapshot [--hints] N OUT
 *   gradient-snapshot --calculating OUT
 *
 * --hints draws the hint lines over the picture as the screen shows them
 * after that example; --calculating writes the screen shown while an
 * example is computed. The file appears under its final name only once it
 * has been written whole.
 */
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_line.h"
#include "gradient.h"
#include "picture_file.h"
#include "prompts.h"
#include "replace_file.h"
#include "scenes.h"

#define SNAPSHOT_W 640
#define SNAPSHOT_H 480

struct SNAPSHOT_ARGS {
  bool hints = false;
  int example = 0; /* 0 for the calculating screen */
  std::string out;
};

/* Returns -1 to go on, or the status to exit with. */
static int parse_args(int argc, char **argv, SNAPSHOT_ARGS *args) {
  CLI::App app("Writes one of the demo's screens as a picture file, without a display.", "gradient-snapshot");
  add_version_flag(app);
  std::string calculating;
  auto *calculating_option =
      app.add_option("--calculating", calculating, "write the screen shown while an example is computed, to this file");
  auto *hints = app.add_flag("--hints", args->hints, "draw the hint lines over the example");
  auto read_number = [args](const std::string &text) {
    args->example = whole_number(text, EXAMPLE_COUNT);
    if (!args->example)
      throw CLI::ValidationError("N", "expected a whole number from 1 to " + std::to_string(EXAMPLE_COUNT) +
                                          ", not \"" + printable_name(text) + "\"");
  };
  auto *number = app.add_option_function<std::string>("N", read_number, "the example, 1 to 4")->type_name("N");
  auto *out = app.add_option("OUT", args->out, "the picture file to write (.png, .bmp, .tga or .pcx)");
  calculating_option->excludes(hints)->excludes(number)->excludes(out);
  int status = parse_command_line(app, argc, argv);
  if (status >= 0) return status;
  if (!calculating.empty()) {
    args->out = calculating;
  } else if (!args->example || args->out.empty()) {
    return usage_error(app, "N and OUT are required");
  }
  if (!picture_format_known(args->out.c_str()))
    return usage_error(app, args->out + ": unknown picture format; expected a name ending in .png, .bmp, .tga or .pcx");
  return -1;
}

static BITMAP *render_screen(const SNAPSHOT_ARGS *args) {
  BITMAP *picture = create_bitmap_ex(32, SNAPSHOT_W, SNAPSHOT_H);
  if (!picture) return nullptr;
  if (!args->example) {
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

int main(int argc, char **argv) {
  replacement_cleanup_on_signals();
  SNAPSHOT_ARGS args;
  int status = parse_args(argc, argv, &args);
  if (status >= 0) return status;
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    fprintf(stderr, "gradient-snapshot: could not start the library: %s\n", allegro_error);
    return EXIT_WRITE_FAILED;
  }
  set_color_depth(32);
  BITMAP *picture = render_screen(&args);
  if (!picture) {
    fputs("gradient-snapshot: out of memory\n", stderr);
    return EXIT_WRITE_FAILED;
  }
  status = save_picture_or_say("gradient-snapshot", picture, args.out.c_str()) == 0 ? 0 : EXIT_WRITE_FAILED;
  destroy_bitmap(picture);
  return status;
}
