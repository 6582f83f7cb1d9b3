/*
 * The error box: the editor's scaled text inside a box 8 pixels from the
 * picture's edges.
 */
#include "error_box.h"

#include <allegro.h>

#include "view_text.h"

#define BOX_MARGIN 8  /* between the picture's edge and the box */
#define BOX_PADDING 6 /* between the box's edge and the text */

void draw_error_box(BITMAP *target, const std::string &message, int scale) {
  const int inner = target->w - 2 * (BOX_MARGIN + BOX_PADDING);
  const int columns = inner / scaled_text_width("M", scale), line = scaled_line_height(scale);
  std::vector<std::string> lines = wrap_text(message, columns > 0 ? static_cast<size_t>(columns) : 1);
  const int x0 = BOX_MARGIN, y0 = BOX_MARGIN;
  const int x1 = target->w - 1 - BOX_MARGIN;
  const int y1 = y0 + 2 * BOX_PADDING + static_cast<int>(lines.size()) * line - (line - text_height(font) * scale);
  rectfill(target, x0, y0, x1, y1, makecol(40, 0, 0));
  rect(target, x0, y0, x1, y1, makecol(255, 80, 80));
  for (size_t i = 0; i < lines.size(); i++)
    scaled_textout(target, lines[i], x0 + BOX_PADDING, y0 + BOX_PADDING + static_cast<int>(i) * line,
                   makecol(255, 255, 255), scale);
}
