/*
 * Scaled text: at scale 1 the library draws the font itself; larger, each
 * line is drawn once into a bitmap of its own and stretched by whole
 * pixels, so every glyph stays sharp.
 */
#include "view_text.h"

#include <allegro.h>

#include <algorithm>

#define LINE_GAP 2     /* pixels under a line of the font, at scale 1 */
#define STRIP_MARGIN 2 /* above and below the strip's lines, at scale 1 */

// Each pass takes at least one character, so the loop ends even when the indent fills the columns:
// room is then 1. An empty message gives no lines.
std::vector<std::string> wrap_text(const std::string &message, size_t columns, const std::string &indent) {
  std::vector<std::string> lines;
  std::string prefix;
  size_t start = 0;
  while (start < message.size()) {
    const size_t room = columns > prefix.size() ? columns - prefix.size() : 1;
    size_t end = start + room;
    if (end >= message.size()) {
      lines.push_back(prefix + message.substr(start));
      break;
    }
    // The search includes the character at end, so a word that exactly fills the room stays whole
    // when a space follows it. A space at start itself is refused, as it would give an empty
    // piece; a word longer than the room is cut at end.
    const size_t space = message.rfind(' ', end);
    if (space != std::string::npos && space > start) end = space;
    lines.push_back(prefix + message.substr(start, end - start));
    start = end;
    while (start < message.size() && message[start] == ' ') start++;
    prefix = indent;
  }
  return lines;
}

// For example, 1279 gives 1, 1280 gives 2, and 2560 or more gives 3.
int text_scale(int width) { return std::min(3, 1 + std::max(0, width) / 1280); }

int scaled_text_width(const std::string &text, int scale) { return text_length(font, text.c_str()) * scale; }

int scaled_line_height(int scale) { return (text_height(font) + LINE_GAP) * scale; }

void scaled_textout(BITMAP *target, const std::string &text, int x, int y, int colour, int scale) {
  if (scale <= 1) {
    textout_ex(target, font, text.c_str(), x, y, colour, -1);
    return;
  }
  const int w = text_length(font, text.c_str()), h = text_height(font);
  if (w <= 0) return;
  // The bitmap takes the target's colour depth, so that colour means the same in both and the
  // stretch needs no conversion.
  BITMAP *line = create_bitmap_ex(bitmap_color_depth(target), w, h);
  if (!line) {
    textout_ex(target, font, text.c_str(), x, y, colour, -1); /* small, but said */
    return;
  }
  // The masked stretch skips pixels of this colour, so what lies behind the glyphs stays.
  clear_to_color(line, bitmap_mask_color(line));
  textout_ex(line, font, text.c_str(), 0, 0, colour, -1);
  masked_stretch_blit(line, target, 0, 0, w, h, x, y, w * scale, h * scale);
  destroy_bitmap(line);
}

int strip_height(int scale) { return STRIP_LINES * scaled_line_height(scale) + 2 * STRIP_MARGIN * scale; }

bool draw_status_strip(BITMAP *target, int top, const std::string &text, int scale, int room) {
  const int margin = 4 * scale, width = target->w - 2 * margin;
  std::string shown = text;
  // Spaces go one at a time from the first double one, and only until the text fits one line.
  for (size_t at; scaled_text_width(shown, scale) > width && (at = shown.find("  ")) != std::string::npos;)
    shown.erase(at, 1);
  const int columns = width / scaled_text_width("M", scale);
  std::vector<std::string> lines = wrap_text(shown, columns > 0 ? static_cast<size_t>(columns) : 1);
  const int line = scaled_line_height(scale);
  // With 10-pixel lines at scale 1, a room of 35 adds (35 - 2) / 10 = 3 lines, 5 in all.
  const size_t most = static_cast<size_t>(STRIP_LINES + std::max(0, room - STRIP_MARGIN * scale) / line);
  const bool whole = lines.size() <= most;
  if (!whole) {
    lines.resize(most);
    std::string &last = lines.back();
    last = last.substr(0, std::min(last.size(), static_cast<size_t>(std::max(columns - 3, 0)))) + "...";
  }
  const int count = static_cast<int>(lines.size());
  // Each line past STRIP_LINES lifts the first by one line, so the last keeps its place in the
  // strip.
  const int first = top + STRIP_MARGIN * scale - std::max(0, count - STRIP_LINES) * line;
  const int background = makecol(20, 20, 20);
  rectfill(target, 0, top, target->w - 1, target->h - 1, background);
  if (first < top) rectfill(target, 0, first - STRIP_MARGIN * scale, target->w - 1, top - 1, background);
  for (int i = 0; i < count; i++)
    scaled_textout(target, lines[static_cast<size_t>(i)], margin, first + i * line, makecol(255, 255, 255), scale);
  return whole;
}
