/*
 * Command-line handling shared by the tools.
 */
#include "command_line.h"

#include <algorithm>
#include <cstdio>

#include "scene.h"

// Gives the tools their shared option parsing and error text on top of CLI11. The option callbacks
// read their text through whole_number, a digits-only reader in which 0 means refused, and throw
// CLI::ValidationError on bad text. As that derives from CLI::ParseError, parse_command_line
// catches it and hands its message to usage_error. Options must therefore be added before the
// parse, and the variables they point to must outlive it.
void add_version_flag(CLI::App &app) { app.set_version_flag("--version", app.get_name() + " " + GRADIENT_VERSION); }

int usage_error(const CLI::App &app, const std::string &message) {
  std::string usage = CLI::Formatter().make_usage(&app, app.get_name());
  fprintf(stderr, "%s: %s\n%sRun with --help for more information.\n", app.get_name().c_str(), message.c_str(),
          usage.c_str());
  return EXIT_USAGE;
}

std::string printable_name(const std::string &name) {
  std::string shown;
  for (char character : name) {
    // Where char is signed, bytes from 0x80 up would be negative and get escaped; the cast lets
    // UTF-8 names through unchanged.
    auto c = static_cast<unsigned char>(character);
    if (c >= 0x20 && c != 0x7f && c != '"' && c != '\\') {
      shown += character;
    } else {
      char code[8];
      snprintf(code, sizeof code, "\\x%02x", c);
      shown += code;
    }
  }
  return shown;
}

std::string file_name_of(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folder_name_of(const std::string &path) {
  const size_t slash = path.rfind('/');
  // A slash at 0, as in "/a", needs its own case, since substr(0, 0) would give an empty folder.
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int parse_command_line(CLI::App &app, int argc, char **argv) {
  // CLI::Success, thrown for --help and --version, derives from CLI::ParseError, so it must be
  // caught first.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success &e) {
    return app.exit(e);
  } catch (const CLI::ParseError &e) {
    return usage_error(app, e.what());
  }
  return -1;
}

bool read_whole_number(const std::string &text, int32_t most, int32_t *value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // For all zeros the search gives npos, which min turns into the text's length; "007" gives 2.
  const size_t first = std::min(text.find_first_not_of('0'), text.size());
  // Ten digits reach at most 9999999999, which int64_t holds, so stoll cannot throw and the
  // comparison with most decides.
  if (text.size() - first > 10) return false; /* beyond int32_t */
  const int64_t read = first == text.size() ? 0 : std::stoll(text.substr(first));
  if (read > most) return false;
  *value = static_cast<int32_t>(read);
  return true;
}

int32_t whole_number(const std::string &text, int32_t most) {
  int32_t value = 0;
  return read_whole_number(text, most, &value) ? value : 0;
}

CLI::Option *add_threads_option(CLI::App &app, int *threads, const std::string &description) {
  auto read = [threads](const std::string &text) {
    *threads = whole_number(text, MOST_THREADS);
    if (!*threads)
      throw CLI::ValidationError("--threads", "expected a whole number from 1 to " + std::to_string(MOST_THREADS) +
                                                  ", not \"" + printable_name(text) + "\"");
  };
  return app.add_option_function<std::string>("--threads", read, description)->type_name("N");
}

CLI::Option *add_size_option(CLI::App &app, PICTURE_SIZE *size) {
  auto read = [size](const std::string &text) {
    // Splits at the first x: "640x480x2" leaves "480x2" as the height, which is refused.
    size_t x = text.find('x');
    int32_t w = x == std::string::npos ? 0 : whole_number(text.substr(0, x), SCENE_MAX_SIZE);
    int32_t h = x == std::string::npos ? 0 : whole_number(text.substr(x + 1), SCENE_MAX_SIZE);
    if (!w || !h)
      throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, each from 1 to " + std::to_string(SCENE_MAX_SIZE) +
                                               ", not \"" + printable_name(text) + "\"");
    // Stored only once both numbers have passed, so a refused text leaves *size as it was.
    size->width = w;
    size->height = h;
  };
  return app.add_option_function<std::string>("--size", read, "the picture's size, instead of the scene's")
      ->type_name("WxH");
}
