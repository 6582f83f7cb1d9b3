/*
 * Command-line handling shared by the tools.
 */
#include "command_line.h"

#include <cstdio>

#include "scene.h"

void add_version_flag(CLI::App &app) { app.set_version_flag("--version", app.get_name() + " " + GRADIENT_VERSION); }

int usage_error(const CLI::App &app, const std::string &message) {
  std::string usage = CLI::Formatter().make_usage(&app, app.get_name());
  fprintf(stderr, "%s: %s\n%sRun with --help for more information.\n", app.get_name().c_str(), message.c_str(),
          usage.c_str());
  return EXIT_USAGE;
}

int parse_command_line(CLI::App &app, int argc, char **argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success &e) {
    return app.exit(e);
  } catch (const CLI::ParseError &e) {
    return usage_error(app, e.what());
  }
  return -1;
}

/* A whole decimal number from 1 to SCENE_MAX_SIZE, or 0. */
static int32_t size_part(const std::string &text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  int value = std::stoi(text);
  return value >= 1 && value <= SCENE_MAX_SIZE ? value : 0;
}

CLI::Option *add_size_option(CLI::App &app, PICTURE_SIZE *size) {
  auto read = [size](const std::string &text) {
    size_t x = text.find('x');
    int32_t w = x == std::string::npos ? 0 : size_part(text.substr(0, x));
    int32_t h = x == std::string::npos ? 0 : size_part(text.substr(x + 1));
    if (!w || !h)
      throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, each from 1 to " + std::to_string(SCENE_MAX_SIZE) +
                                               ", not \"" + text + "\"");
    size->width = w;
    size->height = h;
  };
  return app.add_option_function<std::string>("--size", read, "the picture's size, instead of the scene's")
      ->type_name("WxH");
}
