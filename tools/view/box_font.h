/*
 * The boxes' and menus' text at the window's text scale: the library's
 * dialogs draw with its global font, so while a box is open that font is
 * one of the library's 8x8 glyphs each stretched by whole pixels, and the
 * box's layout is as many times as large.
 */
#ifndef VIEW_BOX_FONT_H
#define VIEW_BOX_FONT_H

struct FONT;

/* The scale the boxes are drawn at: the window's text scale, set once
 * the window is open. */
void box_scale_set(int scale);
int box_scale(void);

/* While it lives, the library's dialogs and menus draw with the font at
 * box_scale() (the library's own at 1, or when memory runs short). */
class BOX_FONT {
 public:
  BOX_FONT();
  ~BOX_FONT();
  BOX_FONT(const BOX_FONT &) = delete;
  BOX_FONT &operator=(const BOX_FONT &) = delete;

  /* The scale the font in use has: the box's layout is this many times
   * as large. */
  int scale() const { return scale_; }

 private:
  FONT *was_;
  int scale_ = 1;
};

#endif
