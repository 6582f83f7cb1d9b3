/*
 * Command-line handling shared by the tools, on CLI11: one way to end on
 * --help, --version or a usage error, and the WxH picture size option.
 */
#ifndef TOOLS_COMMAND_LINE_H
#define TOOLS_COMMAND_LINE_H

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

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

/* Reads "WxH", each from 1 to SCENE_MAX_SIZE. Returns 0, or -1 with why in
 * *problem. */
int parse_picture_size(const std::string &text, int32_t *width, int32_t *height, std::string *problem);

/* A --size WxH option on app, checked as it is parsed. */
CLI::Option *add_size_option(CLI::App &app, std::string *size);

#endif
