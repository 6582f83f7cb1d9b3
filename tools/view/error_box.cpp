/*
 * The error box: the library's 8x8 font, one line every 10 pixels, inside
 * a box 8 pixels from the picture's edges.
 */
#include "error_box.h"

#include <allegro.h>

#define BOX_MARGIN 8  /* between the picture's edge and the box */
#define BOX_PADDING 6 /* between the box's edge and the text */
#define LINE_HEIGHT 10

std::vector<std::string> wrap_text(const std::string &message, size_t columns) {
  std::vector<std::string> lines;
  if (columns == 0) columns = 1;
  size_t start = 0;
  while (start < message.size()) {
    size_t end = start + columns;
    if (end >= message.size()) {
      lines.push_back(message.substr(start));
      break;
    }
    size_t space = message.rfind(' ', end);
    if (space != std::string::npos && space > start) end = space;
    lines.push_back(message.substr(start, end - start));
    start = end;
    while (start < message.size() && message[start] == ' ') start++;
  }
  return lines;
}

void draw_error_box(BITMAP *target, const std::string &message) {
  const int inner = target->w - 2 * (BOX_MARGIN + BOX_PADDING);
  const int columns = inner / text_length(font, "M");
  std::vector<std::string> lines = wrap_text(message, columns > 0 ? static_cast<size_t>(columns) : 1);
  const int x0 = BOX_MARGIN, y0 = BOX_MARGIN;
  const int x1 = target->w - 1 - BOX_MARGIN;
  const int y1 =
      y0 + 2 * BOX_PADDING + static_cast<int>(lines.size()) * LINE_HEIGHT - (LINE_HEIGHT - text_height(font));
  rectfill(target, x0, y0, x1, y1, makecol(40, 0, 0));
  rect(target, x0, y0, x1, y1, makecol(255, 80, 80));
  for (size_t i = 0; i < lines.size(); i++)
    textout_ex(target, font, lines[i].c_str(), x0 + BOX_PADDING, y0 + BOX_PADDING + static_cast<int>(i) * LINE_HEIGHT,
               makecol(255, 255, 255), -1);
}
