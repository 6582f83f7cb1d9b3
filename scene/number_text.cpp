/*
 * Numbers are written and read by <charconv>, never by the C library's
 * printf and strtod: those follow the locale, which a program (or the X
 * driver) may have set to one that writes "1,5".
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

static std::string general_text(double value, int digits) {
  char text[40];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  return std::string(text, end.ptr);
}

static double read_double(const std::string &text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

/* A whole number's digits in place of the exponent form the shortest
 * precision may give it ("50", not "5e+01"), while they stay few. */
static std::string whole_digits(const std::string &text, double value) {
  if (text.find('e') == std::string::npos || value != std::floor(value) || !(std::fabs(value) < 1e15)) return text;
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
  return std::string(digits, end.ptr);
}

bool scene_same_float(float a, float b) { return memcmp(&a, &b, sizeof a) == 0; }

std::string scene_double_text(double value) {
  std::string text;
  for (int digits = 1; digits <= 17; digits++) {
    text = general_text(value, digits);
    if (read_double(text) == value) break;
  }
  return whole_digits(text, value);
}

std::string scene_float_text(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::string text;
  for (int digits = 1; digits <= 17; digits++) {
    text = general_text(static_cast<double>(value), digits);
    if (scene_same_float(static_cast<float>(read_double(text)), value)) break;
  }
  return whole_digits(text, static_cast<double>(value));
}
