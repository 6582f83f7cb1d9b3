/*
 * Colour text: what is read is only a whole colour, each channel 0 to 255.
 */
#include "colour_text.h"

#include <algorithm>
#include <cstdio>

std::string colour_text(int r, int g, int b) {
  char text[8];
  snprintf(text, sizeof text, "#%02x%02x%02x", r & 0xff, g & 0xff, b & 0xff);
  return text;
}

namespace {

/* The hex digits' value, or -1. */
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* #rrggbb or rrggbb, or #rgb (each digit doubled). */
bool hex_colour_from(const std::string &text, int rgb[3]) {
  const bool marked = !text.empty() && text[0] == '#';
  const std::string digits = marked ? text.substr(1) : text;
  if (digits.size() != 6 && !(marked && digits.size() == 3)) return false;
  const size_t width = digits.size() / 3;
  for (size_t c = 0; c < 3; c++) {
    int value = 0;
    for (size_t i = 0; i < 2; i++) {
      const int digit = hex_digit(digits[c * width + (width == 2 ? i : 0)]);
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    rgb[c] = value;
  }
  return true;
}

/* red, green, blue, in brackets, as CSS's rgb(...) or bare, each 0 to
 * 255. */
bool channels_from(const std::string &text, int rgb[3]) {
  int end = 0;
  const bool bracketed = text.find('[') != std::string::npos, css = text.find("rgb") != std::string::npos;
  const char *format = bracketed ? " [ %d , %d , %d ] %n" : css ? " rgb ( %d , %d , %d ) %n" : " %d , %d , %d %n";
  return sscanf(text.c_str(), format, &rgb[0], &rgb[1], &rgb[2], &end) == 3 &&
         static_cast<size_t>(end) == text.size() && std::all_of(rgb, rgb + 3, [](int v) { return v >= 0 && v <= 255; });
}

}  // namespace

bool colour_from_text(const std::string &text, int *r, int *g, int *b) {
  int rgb[3];
  if (!hex_colour_from(text, rgb) && !channels_from(text, rgb)) return false;
  *r = rgb[0];
  *g = rgb[1];
  *b = rgb[2];
  return true;
}
