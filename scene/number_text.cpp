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

static bool same_bits(float a, float b) { return memcmp(&a, &b, sizeof a) == 0; }

std::string scene_double_text(double value) {
  std::string text;
  for (int digits = 1; digits <= 17; digits++) {
    text = general_text(value, digits);
    if (read_double(text) == value) break;
  }
  return text;
}

std::string scene_float_text(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::string text;
  for (int digits = 1; digits <= 17; digits++) {
    text = general_text(static_cast<double>(value), digits);
    if (same_bits(static_cast<float>(read_double(text)), value)) break;
  }
  return text;
}
