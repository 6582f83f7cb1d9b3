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

bool colour_from_text(const std::string &text, int *r, int *g, int *b) {
  unsigned red, green, blue;
  int end = 0;
  if (text.size() == 7 && text[0] == '#' && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos &&
      sscanf(text.c_str(), "#%2x%2x%2x%n", &red, &green, &blue, &end) == 3 && end == 7) {
    *r = static_cast<int>(red);
    *g = static_cast<int>(green);
    *b = static_cast<int>(blue);
    return true;
  }
  int values[3];
  if (sscanf(text.c_str(), " [ %d , %d , %d ] %n", &values[0], &values[1], &values[2], &end) == 3 &&
      static_cast<size_t>(end) == text.size() &&
      std::all_of(values, values + 3, [](int v) { return v >= 0 && v <= 255; })) {
    *r = values[0];
    *g = values[1];
    *b = values[2];
    return true;
  }
  return false;
}
