/*
 * The scaled font, made once per scale by the library's own
 * grab_font_from_bitmap: a sheet of cells parted by lines of a border
 * colour, each cell a glyph of the library's font stretched scale times,
 * from the space up to the end of Latin-1.
 */
#include "box_font.h"

#include <allegro.h>

namespace {

const int FIRST_CHARACTER = 32, LAST_CHARACTER = 255, PER_ROW = 16;

int scale_now = 1;
FONT *made[4] = {nullptr, nullptr, nullptr, nullptr}; /* by scale, made on first use */

/* A character's UTF-8 bytes, for the library's text functions. */
void utf8_of(int c, char out[3]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    out[1] = '\0';
  } else {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    out[2] = '\0';
  }
}

FONT *scaled_font(FONT *original, int scale) {
  const int cell_w = text_length(original, " ") * scale, cell_h = text_height(original) * scale;
  const int count = LAST_CHARACTER - FIRST_CHARACTER + 1, rows = (count + PER_ROW - 1) / PER_ROW;
  /* Eight bits a pixel: 0 outside the glyphs, 1 their ink, 255 the lines
   * between the cells; the library then makes a one-colour font, drawn in
   * any colour over any background as its own font is. */
  BITMAP *sheet = create_bitmap_ex(8, 1 + PER_ROW * (cell_w + 1), 1 + rows * (cell_h + 1));
  BITMAP *glyph = create_bitmap_ex(8, cell_w / scale, cell_h / scale);
  FONT *font_made = nullptr;
  if (sheet && glyph) {
    clear_to_color(sheet, 255);
    for (int c = FIRST_CHARACTER; c <= LAST_CHARACTER; c++) {
      const int at = c - FIRST_CHARACTER, x = 1 + (at % PER_ROW) * (cell_w + 1), y = 1 + (at / PER_ROW) * (cell_h + 1);
      char text[3];
      utf8_of(c, text);
      clear_to_color(glyph, 0);
      textout_ex(glyph, original, text, 0, 0, 1, -1);
      rectfill(sheet, x, y, x + cell_w - 1, y + cell_h - 1, 0);
      masked_stretch_blit(glyph, sheet, 0, 0, glyph->w, glyph->h, x, y, cell_w, cell_h);
    }
    font_made = grab_font_from_bitmap(sheet);
  }
  if (glyph) destroy_bitmap(glyph);
  if (sheet) destroy_bitmap(sheet);
  return font_made;
}

}  // namespace

void box_scale_set(int scale) { scale_now = scale < 1 ? 1 : scale > 3 ? 3 : scale; }

int box_scale(void) { return scale_now; }

BOX_FONT::BOX_FONT() : was_(font) {
  if (scale_now == 1) return;
  if (!made[scale_now]) made[scale_now] = scaled_font(was_, scale_now);
  if (!made[scale_now]) return;
  font = made[scale_now];
  scale_ = scale_now;
}

BOX_FONT::~BOX_FONT() { font = was_; }
