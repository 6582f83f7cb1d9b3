/*
 * Picture files written band by band: BMP, TGA and PCX byte for byte as
 * the library's own savers write the whole picture, PNG read back to the
 * same pixels, and every split into bands giving the same file as one band.
 */
#include "picture_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "headless.h"

namespace {

struct Size {
  int w, h;
};

/* Narrow, flat, odd and wide enough for PCX runs longer than 63 bytes. */
const Size kSizes[] = {{1, 1}, {1, 7}, {7, 1}, {5, 3}, {6, 2}, {63, 5}, {64, 3}, {130, 9}, {257, 4}};

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/* Pixels with runs of equal bytes (PCX codes them) and bytes from 0xC0 up
 * (a lone one needs a run's code), seeded by the size. */
BitmapPtr test_picture(Size size) {
  BitmapPtr picture = make_bitmap(size.w, size.h);
  std::mt19937 random(static_cast<unsigned>(size.w * 1000 + size.h));
  for (int y = 0; y < size.h; y++)
    for (int x = 0; x < size.w; x++) {
      int flat = (x / 70 + y) % 3 == 0; /* long runs across whole rows */
      int r = flat ? 200 : static_cast<int>(random() % 256);
      int g = flat ? 200 : static_cast<int>(random() % 4) + 0xBE;
      int b = flat ? 7 : static_cast<int>(random() % 2) * 255;
      putpixel(picture.get(), x, y, makecol32(r, g, b));
    }
  return picture;
}

class PictureFileTest : public ::testing::Test {
 protected:
  std::string folder_;
  void SetUp() override {
    char name[] = "/tmp/picture-file-test.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(name));
    folder_ = name;
  }
  void TearDown() override { EXPECT_EQ(0, system(("rm -rf '" + folder_ + "'").c_str())); }
  std::string path(const std::string &name) { return folder_ + "/" + name; }

  /* The picture streamed in bands of rows rows, in the order the file
   * stores them; the file's bytes. */
  std::string streamed(BITMAP *picture, const std::string &name, int rows, int threads = 1) {
    const std::string file = path(name);
    PICTURE_STREAM stream;
    EXPECT_EQ("", picture_stream_begin(&stream, file.c_str(), picture->w, picture->h, threads));
    const bool bottom_up = picture_rows_bottom_up(file.c_str());
    for (int done = 0; done < picture->h; done += rows) {
      int count = std::min(rows, picture->h - done);
      BITMAP *band = create_sub_bitmap(picture, 0, bottom_up ? picture->h - done - count : done, picture->w, count);
      EXPECT_EQ(0, picture_stream_band(&stream, band));
      destroy_bitmap(band);
    }
    EXPECT_EQ("", picture_stream_end(&stream));
    return read_file(file);
  }
};

TEST_F(PictureFileTest, BmpTgaAndPcxAreByteForByteTheLibrarysOwn) {
  typedef int (*Saver)(const char *, BITMAP *, const RGB *);
  const struct {
    const char *extension;
    Saver save;
  } formats[] = {{"bmp", save_bmp}, {"tga", save_tga}, {"pcx", save_pcx}};
  for (Size size : kSizes) {
    BitmapPtr picture = test_picture(size);
    BitmapPtr opaque(create_bitmap_ex(24, size.w, size.h));
    blit(picture.get(), opaque.get(), 0, 0, 0, 0, size.w, size.h);
    for (const auto &format : formats) {
      SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + "." + format.extension);
      const std::string theirs = path(std::string("theirs.") + format.extension);
      const std::string ours = path(std::string("ours.") + format.extension);
      ASSERT_EQ(0, format.save(theirs.c_str(), opaque.get(), nullptr));
      ASSERT_EQ("", save_picture_file(picture.get(), ours.c_str()));
      EXPECT_EQ(read_file(theirs), read_file(ours));
    }
  }
}

TEST_F(PictureFileTest, PngReadsBackToTheSamePixels) {
  for (Size size : kSizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    BitmapPtr picture = test_picture(size);
    const std::string file = path("picture.png");
    ASSERT_EQ("", save_picture_file(picture.get(), file.c_str()));
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(0, png_image_begin_read_from_file(&image, file.c_str()));
    EXPECT_EQ(static_cast<png_uint_32>(size.w), image.width);
    EXPECT_EQ(static_cast<png_uint_32>(size.h), image.height);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(0, png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    for (int y = 0; y < size.h; y++)
      for (int x = 0; x < size.w; x++) {
        const png_byte *p = &pixels[3 * (static_cast<size_t>(y) * size.w + x)];
        ASSERT_EQ(pixel_at(picture.get(), x, y), (Rgb{p[0], p[1], p[2]})) << "at " << x << ", " << y;
      }
  }
}

/* At the largest sizes the 16-bit fields are full: the library's own
 * readers get the picture back. */
TEST_F(PictureFileTest, TheLargestSizesReadBack) {
  for (Size size : {Size{65535, 1}, Size{1, 65535}})
    for (const char *extension : {"bmp", "tga", "pcx"}) {
      SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + "." + extension);
      BitmapPtr picture = test_picture(size);
      const std::string file = path(std::string("largest.") + extension);
      ASSERT_EQ("", save_picture_file(picture.get(), file.c_str()));
      BitmapPtr back(load_bitmap(file.c_str(), nullptr));
      ASSERT_NE(nullptr, back);
      ASSERT_EQ(size.w, back->w);
      ASSERT_EQ(size.h, back->h);
      for (int y = 0; y < size.h; y++)
        for (int x = 0; x < size.w; x++) ASSERT_EQ(pixel_at(picture.get(), x, y), pixel_at(back.get(), x, y));
    }
}

TEST_F(PictureFileTest, AnySplitIntoBandsGivesTheSameFile) {
  for (Size size : kSizes)
    for (const char *extension : {"png", "bmp", "tga", "pcx"}) {
      BitmapPtr picture = test_picture(size);
      const std::string name = std::string("banded.") + extension;
      const std::string whole = streamed(picture.get(), name, size.h);
      for (int rows : {1, 2, 3, 4}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + "." + extension + " in bands of " +
                     std::to_string(rows));
        EXPECT_EQ(whole, streamed(picture.get(), name, rows));
      }
    }
}

/* A PNG is compressed in strips of about one and a half megabytes, each
 * on its own thread: many strips, split into bands anyhow and made on any
 * number of threads, give one file, and it reads back. */
/* A noisy gradient above and below it colours that repeat three pixels
 * apart along a row, shifted by one pixel each row: strips that the
 * encoder deflates by runs alone (two of those above, as this picture
 * falls) and by its full search (the others), in one stream. */
BitmapPtr mixed_picture(Size size) {
  BitmapPtr picture = make_bitmap(size.w, size.h);
  std::mt19937 random(7);
  const int repeated[3] = {makecol32(250, 10, 90), makecol32(3, 140, 60), makecol32(77, 77, 200)};
  for (int y = 0; y < size.h; y++)
    for (int x = 0; x < size.w; x++) {
      const int noise = makecol32((x * x + y * y) / 97 % 256, static_cast<int>(random() % 3) + x / 2 % 256,
                                  static_cast<int>(random() % 256));
      putpixel(picture.get(), x, y, y < size.h / 2 ? noise : repeated[(x + y) % 3]);
    }
  return picture;
}

TEST_F(PictureFileTest, PngInManyStripsIsOneFileOnAnyThreads) {
  BitmapPtr picture = mixed_picture({1001, 2500}); /* 3004 bytes a row: 5 strips */
  const std::string whole = streamed(picture.get(), "strips.png", 2500);
  for (int threads : {2, 3, 8})
    for (int rows : {1, 7, 580, 1000}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, bands of " + std::to_string(rows));
      EXPECT_EQ(whole, streamed(picture.get(), "strips.png", rows, threads));
    }
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(0, png_image_begin_read_from_file(&image, path("strips.png").c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_NE(0, png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  for (int y = 0; y < picture->h; y++)
    for (int x = 0; x < picture->w; x++) {
      const png_byte *p = &pixels[3 * (static_cast<size_t>(y) * picture->w + x)];
      ASSERT_EQ(pixel_at(picture.get(), x, y), (Rgb{p[0], p[1], p[2]})) << "at " << x << ", " << y;
    }
}

TEST_F(PictureFileTest, AStreamLeftUnfinishedLeavesNothing) {
  BitmapPtr picture = test_picture({8, 8});
  BITMAP *half = create_sub_bitmap(picture.get(), 0, 0, 8, 4);
  for (const char *extension : {"png", "bmp"}) {
    const std::string file = path(std::string("unfinished.") + extension);
    {
      PICTURE_STREAM stream;
      ASSERT_EQ("", picture_stream_begin(&stream, file.c_str(), 8, 8));
      ASSERT_EQ(0, picture_stream_band(&stream, half));
      EXPECT_EQ("the picture was left unfinished", picture_stream_end(&stream));
    }
    for (int threads : {1, 2}) {
      PICTURE_STREAM stream; /* dropped halfway, as by an exception */
      ASSERT_EQ("", picture_stream_begin(&stream, file.c_str(), 8, 8, threads));
      ASSERT_EQ(0, picture_stream_band(&stream, half));
    }
    EXPECT_EQ(0, system(("test -z \"$(ls -A '" + folder_ + "')\"").c_str())) << "left files behind";
  }
  destroy_bitmap(half);
  {
    /* Dropped while the encoder's threads deflate its strips. */
    BitmapPtr big = mixed_picture({1001, 2500});
    BITMAP *most = create_sub_bitmap(big.get(), 0, 0, 1001, 2000);
    {
      PICTURE_STREAM stream;
      ASSERT_EQ("", picture_stream_begin(&stream, path("dropped.png").c_str(), 1001, 2500, 2));
      ASSERT_EQ(0, picture_stream_band(&stream, most));
    }
    destroy_bitmap(most);
    EXPECT_EQ(0, system(("test -z \"$(ls -A '" + folder_ + "')\"").c_str())) << "left files behind";
  }
}

TEST(PictureSize, EachFormatsLimitOnBothSides) {
  const struct {
    const char *path;
    int w, h;
    bool fits;
  } cases[] = {
      {"a.png", 65535, 65535, true},
      {"a.tga", 65535, 65535, true},
      {"a.tga", 65536, 1, false},
      {"a.tga", 1, 65536, false},
      {"a.pcx", 65535, 65535, true},
      {"a.pcx", 65536, 1, false},
      {"a.pcx", 1, 65536, false},
      {"a.bmp", 37837, 37837, true},
      {"a.bmp", 37838, 37838, false},
      {"a.bmp", 65535, 21845, true},
      {"a.bmp", 65535, 21846, false} /* 54 + 196608 x rows bytes */,
      {"a.BMP", 65535, 65535, false},
  };
  for (const auto &c : cases) {
    std::string why = picture_size_refused(c.path, c.w, c.h);
    EXPECT_EQ(c.fits, why.empty()) << c.path << " " << c.w << "x" << c.h << ": " << why;
  }
  EXPECT_EQ("a 65535x65535 picture is too big for BMP, whose files hold at most 4 GiB; expected a smaller size, or PNG",
            picture_size_refused("a.bmp", 65535, 65535));
}

}  // namespace
