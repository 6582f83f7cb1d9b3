/* On the include path of the parts that must build without Allegro: the
 * engine's core and the scene format. Including Allegro there is an error. */
#error "this part of gradient builds without Allegro; its bitmaps belong in bitmap_target.cpp or render_bitmap.cpp"
