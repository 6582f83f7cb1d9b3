/*
 * Numbers are written by fmt and read by fast_float, never by the C
 * library's printf and strtod: those follow the locale, which a program
 * (or the X driver) may have set to one that writes "1,5". Both are exact
 * on every toolchain, WebAssembly's too, whose C++ library has no
 * floating-point <charconv>.
 */
#include "number_text.h"

/* fmt's own code compiled here: nothing to link, on any toolchain. */
#define FMT_HEADER_ONLY
#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

/* As printf's "%.*g" in the C locale: digits significant digits, the
 * exponent form where it is shorter. */
std::string scene_general_text(double value, int digits) { return fmt::format("{:.{}g}", value, digits); }

double scene_read_double(const std::string &text) {
  double value = 0;
  fast_float::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

/* A whole number's digits in place of the exponent form the shortest
 * precision may give it ("50", not "5e+01"), while they stay few. */
static std::string whole_digits(const std::string &text, double value) {
  if (text.find('e') == std::string::npos || value != std::floor(value) || !(std::fabs(value) < 1e15)) return text;
  return std::to_string(static_cast<long long>(value));
}

bool scene_same_float(float a, float b) { return memcmp(&a, &b, sizeof a) == 0; }

std::string scene_double_text(double value) {
  std::string text;
  for (int digits = 1; digits <= 17; digits++) {
    text = scene_general_text(value, digits);
    if (scene_read_double(text) == value) break;
  }
  return whole_digits(text, value);
}

std::string scene_float_text(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::string text;
  for (int digits = 1; digits <= 17; digits++) {
    text = scene_general_text(static_cast<double>(value), digits);
    if (scene_same_float(static_cast<float>(scene_read_double(text)), value)) break;
  }
  return whole_digits(text, static_cast<double>(value));
}

/* ---- Tokens in the form of the ones they replace. */

std::string as_float_token(std::string text) {
  if (text.find_first_of(".eEin") == std::string::npos) text += ".0";
  return text;
}

/* The original token's integer base, from its prefix: 16, 8, 2 or 10. */
static int base_of(const std::string &token) {
  size_t at = token[0] == '+' || token[0] == '-' ? 1 : 0;
  if (token.compare(at, 2, "0x") == 0) return 16;
  if (token.compare(at, 2, "0o") == 0) return 8;
  if (token.compare(at, 2, "0b") == 0) return 2;
  return 10;
}

std::string integer_text(int64_t value, const std::string &old_token) {
  const int base = old_token.empty() ? 10 : base_of(old_token);
  if (base == 10 || value < 0) return std::to_string(value);
  std::string digits;
  for (uint64_t v = static_cast<uint64_t>(value); digits.empty() || v > 0; v /= static_cast<uint64_t>(base))
    digits.insert(digits.begin(), "0123456789abcdef"[v % static_cast<uint64_t>(base)]);
  if (base == 16 && std::any_of(old_token.begin() + 2, old_token.end(), [](char c) { return c >= 'A' && c <= 'F'; }))
    std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) { return c >= 'a' ? c - 32 : c; });
  return std::string(base == 16 ? "0x" : base == 8 ? "0o" : "0b") + digits;
}

bool is_integer_token(const std::string &token) {
  return base_of(token) != 10 || token.find_first_of(".eEin") == std::string::npos;
}

std::string number_text(float value, const std::string &old_token) {
  if (!old_token.empty() && is_integer_token(old_token) && std::floor(value) == value &&
      std::fabs(value) < 9007199254740992.0f && !(value == 0 && std::signbit(value)))
    return integer_text(static_cast<int64_t>(value), old_token);
  return as_float_token(scene_float_text(value));
}

std::string quoted(const std::string &word, const std::string &old_token) {
  const char quote = !old_token.empty() && old_token[0] == '\'' ? '\'' : '"';
  return quote + word + quote;
}

std::string hex_colour(int32_t r, int32_t g, int32_t b, bool upper) {
  char text[8];
  snprintf(text, sizeof text, upper ? "#%02X%02X%02X" : "#%02x%02x%02x", r & 0xff, g & 0xff, b & 0xff);
  return text;
}

std::string coefficients_text(const std::vector<double> &coefficients, bool marked) {
  std::string text = "[";
  for (size_t i = 0; i < coefficients.size(); i++) {
    const std::string number = scene_double_text(coefficients[i]);
    text += (i ? ", " : "") + (marked ? as_float_token(number) : number);
  }
  return text + "]";
}

std::string double_number_text(double value, const std::string &old_token) {
  if (!old_token.empty() && is_integer_token(old_token) && std::floor(value) == value && std::fabs(value) < 9.0e15)
    return integer_text(static_cast<int64_t>(value), old_token);
  const std::string text = scene_double_text(value);
  return old_token.empty() || is_integer_token(old_token) ? text : as_float_token(text);
}
