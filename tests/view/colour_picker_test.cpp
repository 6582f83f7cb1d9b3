/*
 * The colour picker's pictures, drawn by the engine from the picker's
 * sources: the hue bar is every hue at full saturation and value, the six
 * at their columns exactly; a hue's area runs from white to the hue
 * across its top and darkens to black down every column. And its colour
 * text, read back only when it is a whole colour.
 */
#include "colour_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "case_name.h"
#include "colour_text.h"
#include "headless.h"

namespace {

// The list is filled by the call that yields status, made in this function's own argument list.
// C++ evaluates all arguments before the body runs, so the list is ready when it is rendered. A
// nonzero status fails the test but does not stop it.
BitmapPtr drawn(int width, int height, int status, GRADIENT_LIST *list) {
  EXPECT_EQ(0, status);
  BitmapPtr bitmap = make_bitmap(width, height);
  gradient_render(bitmap.get(), list);
  return bitmap;
}

TEST(ColourPicker, TheHueBarIsEveryHueAtFullSaturationAndValue) {
  OwnedList list;
  // 241 columns are six steps of 40 plus a closing one, so the primary and secondary hues fall
  // exactly on columns 0, 40, 80 up to 240, with red at both ends.
  BitmapPtr bar = drawn(241, 4, colour_picker_hue_list(&list, 241), &list);
  const Rgb six[] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}, {255, 0, 0}};
  for (int k = 0; k < 7; k++) EXPECT_EQ(six[k], pixel_at(bar.get(), 40 * k, 2)) << "column " << 40 * k;
  for (int x = 0; x < 241; x++) {
    const Rgb c = pixel_at(bar.get(), x, 2);
    // A full hue has one channel at its top and one at zero: halfway from red to yellow, column 20
    // is about (255, 128, 0). The top may round down by one, the zero may not.
    EXPECT_GE(std::max({c.r, c.g, c.b}), 254) << "column " << x << ": " << c;
    EXPECT_EQ(0, std::min({c.r, c.g, c.b})) << "column " << x << ": " << c;
  }
}

TEST(ColourPicker, AnAreaRunsFromWhiteToItsHueAndDownToBlack) {
  OwnedList list;
  const int w = 241, h = 161;
  BitmapPtr area = drawn(w, h, colour_picker_area_list(&list, 0, 128, 255, w, h), &list);
  EXPECT_EQ((Rgb{255, 255, 255}), pixel_at(area.get(), 0, 0));
  EXPECT_EQ((Rgb{0, 128, 255}), pixel_at(area.get(), w - 1, 0));
  // Steps of 20 end on column 240, the last one, so both the white edge and the hue's edge are
  // checked.
  for (int x = 0; x < w; x += 20) {
    EXPECT_EQ((Rgb{0, 0, 0}), pixel_at(area.get(), x, h - 1)) << "column " << x;
    for (int y = 1; y < h; y++) {
      const Rgb above = pixel_at(area.get(), x, y - 1), here = pixel_at(area.get(), x, y);
      // Equal neighbours pass, since a channel may hold its value for several rows; only a rise
      // fails.
      ASSERT_TRUE(here.r <= above.r && here.g <= above.g && here.b <= above.b) << x << "," << y;
    }
  }
}

struct Text {
  const char *what, *text;
  bool read;
  int r, g, b;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in Text's namespace. The
// suite gives no name generator, so its cases are numbered and this text tells which one failed.
void PrintTo(const Text &t, std::ostream *out) { *out << case_name(t.what); }

class ColourText : public ::testing::TestWithParam<Text> {};

TEST_P(ColourText, IsReadOnlyWhenWhole) {
  // No channel can be -1, so one left unset by a successful read fails its comparison.
  int r = -1, g = -1, b = -1;
  EXPECT_EQ(GetParam().read, colour_from_text(GetParam().text, &r, &g, &b));
  if (GetParam().read) {
    EXPECT_EQ(GetParam().r, r);
    EXPECT_EQ(GetParam().g, g);
    EXPECT_EQ(GetParam().b, b);
    std::string lower = GetParam().text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only the seven-character form is compared, as "#2af" and "22aaff" would come back spelt
    // differently.
    if (lower[0] == '#' && lower.size() == 7) {
      EXPECT_EQ(lower, colour_text(r, g, b)) << "written back as read";
    }
  }
}

// Short hex doubles each digit: "#2af" is 22, aa, ff, or 34, 170, 255. The zeros in refused cases
// are never compared.
INSTANTIATE_TEST_SUITE_P(Texts, ColourText,
                         ::testing::Values(Text{"hex", "#ffe678", true, 255, 230, 120},
                                           Text{"hex in capitals", "#FFE678", true, 255, 230, 120},
                                           Text{"a list", "[1, 2, 3]", true, 1, 2, 3},
                                           Text{"hex without its mark", "22aaff", true, 34, 170, 255},
                                           Text{"hex of three digits", "#2af", true, 34, 170, 255},
                                           Text{"channels without brackets", "34, 170, 255", true, 34, 170, 255},
                                           Text{"three digits without the mark", "2af", false, 0, 0, 0},
                                           Text{"hex too short", "#ffe67", false, 0, 0, 0},
                                           Text{"hex too long", "#ffe6789", false, 0, 0, 0},
                                           Text{"not hex", "#ffe67g", false, 0, 0, 0},
                                           Text{"a list of two", "[1, 2]", false, 0, 0, 0},
                                           Text{"past 255", "[256, 0, 0]", false, 0, 0, 0},
                                           Text{"a name", "red", false, 0, 0, 0}, Text{"nothing", "", false, 0, 0, 0}));

}  // namespace
