/*
 * Pictures drawn in bands: whatever the band, the file is byte for byte
 * the one written from a whole-picture render, in every format, for odd
 * sizes, one row and one column, and heights no multiple of the band.
 */
#include "render_bands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "headless.h"
#include "picture_file.h"
#include "scene.h"

namespace {

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RenderInBands, TheSameFileAsAWholePicture) {
  char folder[] = "/tmp/render-bands-test.XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  const struct { int w, h; } sizes[] = {{1, 1}, {1, 29}, {29, 1}, {37, 23}, {64, 50}};
  /* A curve, lines, points and a flat level, all large beside the picture. */
  for (const char *scene : {"sunset.toml", "waves.toml", "example-4.toml"}) {
    OwnedList list;
    int32_t scene_w, scene_h;
    SCENE_ERROR error;
    ASSERT_EQ(0, scene_load((std::string(EXAMPLE_SCENES) + "/" + scene).c_str(), &list, &scene_w, &scene_h, &error))
        << error.message;
    for (auto size : sizes)
      for (const char *extension : {"png", "bmp", "tga", "pcx"}) {
        const std::string whole_file = std::string(folder) + "/whole." + extension;
        BitmapPtr whole = render(&list, size.w, size.h);
        ASSERT_EQ("", save_picture_file(whole.get(), whole_file.c_str()));
        for (int rows : {1, 4, 7, size.h}) {
          SCOPED_TRACE(std::string(scene) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h) + "." +
                       extension + " in bands of " + std::to_string(rows));
          const std::string banded_file = std::string(folder) + "/banded." + extension;
          ASSERT_EQ("", render_in_bands(&list, size.w, size.h, rows % 3 + 1, banded_file.c_str(), rows));
          EXPECT_EQ(read_file(whole_file), read_file(banded_file));
        }
      }
  }
  EXPECT_EQ(0, system(("rm -rf '" + std::string(folder) + "'").c_str()));
}

TEST(RenderInBands, BandsOfAFewMegabytesAndAFewRows) {
  EXPECT_EQ(128, band_rows(640, 480));
  EXPECT_EQ(100, band_rows(640, 100));
  EXPECT_EQ(128, band_rows(16384, 16384));
  EXPECT_EQ(32, band_rows(65535, 65535));
  EXPECT_EQ(1, band_rows(65535, 1));
}

}  // namespace
