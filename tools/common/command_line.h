/*
 * Command-line handling shared by the tools, on CLI11: one way to end on
 * --help, --version or a usage error, and the WxH picture size option.
 */
#ifndef TOOLS_COMMAND_LINE_H
#define TOOLS_COMMAND_LINE_H

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "gradient.h"

/* The tools' exit statuses. */
#define EXIT_WRITE_FAILED 1 /* the output could not be written */
#define EXIT_USAGE 2        /* a usage or scene error */

/* Gives app the project's --version flag. */
void add_version_flag(CLI::App &app);

/* Parses the command line. Returns -1 when the program should go on, or the
 * status to exit with: 0 after --help or --version (printed on standard
 * output), EXIT_USAGE after a usage error (said on standard error). */
int parse_command_line(CLI::App &app, int argc, char **argv);

/* Says message, the usage line and a pointer to --help on standard error;
 * returns EXIT_USAGE. */
int usage_error(const CLI::App &app, const std::string &message);

/* A file name as messages show it: control characters, quotes and
 * backslashes as \xNN, so that a message stays one plain line. */
std::string printable_name(const std::string &name);

/* The part of a path after its last slash, and the folder before it ("."
 * for none, "/" for the root). */
std::string file_name_of(const std::string &path);
std::string folder_name_of(const std::string &path);

/* A picture size from the command line; 0 by 0 when none was given. */
struct PICTURE_SIZE {
  int32_t width = 0;
  int32_t height = 0;
};

/* A --size WxH option on app, each from 1 to SCENE_MAX_SIZE, checked as it
 * is parsed; when given, the size goes to *size. */
CLI::Option *add_size_option(CLI::App &app, PICTURE_SIZE *size);

/* A whole decimal number from 1 to most (leading zeros allowed), or 0 for
 * any other text: "1.5", "-1", "", a number beyond most. */
int32_t whole_number(const std::string &text, int32_t most);

/* A whole decimal number from 0 to most (leading zeros allowed) into
 * *value; false, *value untouched, for any other text. */
bool read_whole_number(const std::string &text, int32_t most, int32_t *value);

/* The most threads a tool draws with: the engine's bound. */
#define MOST_THREADS GRADIENT_MAX_THREADS

/* A --threads N option on app, a whole number from 1 to MOST_THREADS,
 * checked as it is parsed, into *threads. */
CLI::Option *add_threads_option(CLI::App &app, int *threads, const std::string &description);

#endif
