/*
 * Numbers as scene files write them: the shortest decimal that reads back
 * to the same value, the same in every locale; and a value's token written
 * in the form of the one it replaces (its base, its quotes, its case), so
 * that an edit changes no more of a file than its value.
 */
#ifndef SCENE_NUMBER_TEXT_H
#define SCENE_NUMBER_TEXT_H

#include <cstdint>
#include <string>
#include <vector>

/* value as printf's "%.*g" gives it in the C locale, whatever the
 * program's locale: digits significant digits. */
std::string scene_general_text(double value, int digits);

/* The double a decimal text reads as, correctly rounded (0 where it is
 * none); in every locale the same. */
double scene_read_double(const std::string &text);

/* The shortest decimal that reads back as the same double. */
std::string scene_double_text(double value);

/* The shortest decimal that the loader reads as value: as a double, then
 * rounded to a float. */
std::string scene_float_text(float value);

/* Whether two floats are the same bits: what a file keeps of a float key,
 * where == would take -0 for 0. */
bool scene_same_float(float a, float b);

/* A float token: a whole number gets ".0", so that it stays a float. */
std::string as_float_token(std::string text);

/* An integer in old_token's base (0x, 0o, 0b, with its case) where it is
 * not negative, else in decimal; old_token may be "" (decimal). */
std::string integer_text(int64_t value, const std::string &old_token);

/* Whether the token is an integer's. */
bool is_integer_token(const std::string &token);

/* A number read into a float: kept an integer where the file had one and
 * the value is whole (but not -0, which only a float can say); else the
 * shortest float, marked as one. */
std::string number_text(float value, const std::string &old_token);

/* A double in the form of the token it replaces: an integer while the file
 * had one and the value is whole. */
std::string double_number_text(double value, const std::string &old_token);

/* A word in old_token's quotes (double, unless it had single ones). */
std::string quoted(const std::string &word, const std::string &old_token);

/* "#rrggbb", in capitals when upper. */
std::string hex_colour(int32_t r, int32_t g, int32_t b, bool upper);

/* A curve's coefficients as a TOML array: of floats, [1.0, 0.0, -2.5], or
 * (marked false) of the shortest decimals, [1, 0, -2.5]. */
std::string coefficients_text(const std::vector<double> &coefficients, bool marked = true);

#endif
