/*
 * Rendering into a caller's buffer: in each pixel format, whole and in
 * views, on the fast path and the plain one, each pixel the channels the
 * 32-bit bitmap gets, the bytes past each row's end untouched; and the
 * calls it refuses, with nothing drawn.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "allocations.h"
#include "gradient.h"
#include "headless.h"
#include "random_list.h"
#include "scenes.h"

namespace {

// Renders gradient lists with gradient_render_buffer and compares the result with what the bitmap
// renderer gives for the same list and view. The PixelFormat tests run once per FormatCase, whose
// byte positions tell them where each channel lies, so the checks are the same for all formats.
// Buffers start out filled with one known byte and have spare bytes after each row, which shows
// writes past a row's end. The last two tests stand apart: one reads pixels as whole words, the
// other passes bad arguments.
struct FormatCase {
  const char *case_name;
  int32_t format;
  int bytes;            /* per pixel */
  int red, green, blue; /* each channel's byte in a pixel */
  int alpha;            /* the alpha byte's, or -1 */
};

// GoogleTest finds this function by its name and shows the case's name instead of the struct's raw
// bytes.
void PrintTo(const FormatCase &c, std::ostream *out) { *out << c.case_name; }

const uint8_t kUntouched = 0xA5;
const int kPadding = 5; /* bytes past each row's end */

/* A buffer of w x h pixels, every byte kUntouched. */
struct Buffer {
  int32_t stride;
  std::vector<uint8_t> bytes;
  // The padding makes the stride differ from the row's length: 8 RGB pixels take 24 bytes, with a
  // stride of 29.
  Buffer(const FormatCase &format, int w, int h)
      : stride(format.bytes * w + kPadding), bytes(static_cast<size_t>(stride) * static_cast<size_t>(h), kUntouched) {}
  uint8_t *at(int x, int y, const FormatCase &format) {
    return bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x * format.bytes);
  }
};

class PixelFormat : public ::testing::TestWithParam<FormatCase> {
 protected:
  /* The buffer's view at (left, top) against the 32-bit bitmap's. */
  void expect_as_bitmap(const GRADIENT_LIST *list, int w, int h, int left, int top, int threads,
                        const std::string &what) {
    const FormatCase &format = GetParam();
    BitmapPtr expected = make_bitmap(w, h, {7, 77, 177});
    gradient_render_view(expected.get(), const_cast<GRADIENT_LIST *>(list), left, top, 1);
    // The buffer and the bitmap start from different colours, so the two agree only if the render
    // sets every pixel without regard to what was there before.
    Buffer buffer(format, w, h);
    ASSERT_EQ(0,
              gradient_render_buffer(buffer.bytes.data(), buffer.stride, w, h, format.format, list, left, top, threads))
        << what;
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        const uint8_t *pixel = buffer.at(x, y, format);
        const Rgb got = {pixel[format.red], pixel[format.green], pixel[format.blue]};
        ASSERT_EQ(pixel_at(expected.get(), x, y), got) << what << ": pixel " << x << "," << y;
        if (format.alpha >= 0) {
          ASSERT_EQ(255, pixel[format.alpha]) << what << ": alpha at " << x << "," << y;
        }
      }
      // One pixel past the last, at(w, y), is the first padding byte of row y.
      for (int i = 0; i < kPadding; i++)
        ASSERT_EQ(kUntouched, buffer.at(w, y, format)[i]) << what << ": a byte past row " << y;
    }
  }
};

TEST_P(PixelFormat, RandomListsWholeAndInViews) {
  for_each_random_list(150, [this](GRADIENT_LIST *list, int w, int h, RandomList &random, const std::string &what) {
    expect_as_bitmap(list, w, h, 0, 0, 1, what);
    expect_as_bitmap(list, w, h, random.between(-w, w), random.between(-h, h), 3, what + " in a view");
  });
}

/* With no memory to be had, pixel by pixel. */
TEST_P(PixelFormat, ThePlainPath) {
  for_each_random_list(40, [this](GRADIENT_LIST *list, int w, int h, RandomList &, const std::string &what) {
    const FormatCase &format = GetParam();
    Buffer fast(format, w, h), plain(format, w, h);
    ASSERT_EQ(0, gradient_render_buffer(fast.bytes.data(), fast.stride, w, h, format.format, list, 0, 0, 1));
    // Set up after the fast render, so that the failure falls on the second one. Only its first
    // malloc is refused, and the call must still return 0 and give the same bytes.
    AllocationWatch watch;
    watch.fail_after(0);
    ASSERT_EQ(0, gradient_render_buffer(plain.bytes.data(), plain.stride, w, h, format.format, list, 0, 0, 1));
    ASSERT_TRUE(watch.failure_happened()) << what << ": no scratch space was asked for";
    ASSERT_EQ(fast.bytes, plain.bytes) << what;
  });
}

TEST_P(PixelFormat, EachExampleWhole) {
  for (int number = 1; number <= EXAMPLE_COUNT; number++) {
    OwnedList list;
    add_example(&list, number);
    expect_as_bitmap(&list, 640, 480, 0, 0, 4, "example " + std::to_string(number));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PixelFormat,
                         ::testing::Values(FormatCase{"RGBA", GRADIENT_PIXEL_RGBA, 4, 0, 1, 2, 3},
                                           FormatCase{"BGRA", GRADIENT_PIXEL_BGRA, 4, 2, 1, 0, 3},
                                           FormatCase{"ARGB", GRADIENT_PIXEL_ARGB, 4, 1, 2, 3, 0},
                                           FormatCase{"RGB", GRADIENT_PIXEL_RGB, 3, 0, 1, 2, -1}));

/* The machine's own word: 0xAARRGGBB read as a uint32_t. */
TEST(Buffer, TheNativeWordIsARGB) {
  OwnedList list;
  add_first_example(&list);
  BitmapPtr expected = make_bitmap(64, 48);
  gradient_render(expected.get(), &list);
  std::vector<uint32_t> words(64 * 48);
  ASSERT_EQ(0, gradient_render_buffer(words.data(), 64 * 4, 64, 48, GRADIENT_PIXEL_ARGB8888, &list, 0, 0, 2));
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++) {
      const Rgb c = pixel_at(expected.get(), x, y);
      // Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7: the colour 1, 2, 3 is
      // 0xFF010203.
      ASSERT_EQ(0xFF000000u | static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b), words[y * 64 + x]) << x << "," << y;
    }
}

TEST(Buffer, RefusedCallsDrawNothing) {
  OwnedList list;
  add_first_example(&list);
  std::vector<uint8_t> bytes(16 * 16 * 4, kUntouched);
  // Each entry spoils one thing in a call that would otherwise be valid. A row of 16 pixels needs
  // 64 bytes in RGBA and 48 in RGB, so strides of 63 and 47 just miss. In the last entry a row
  // needs 0x40000000 * 4 = 2^32 bytes, which would wrap to 0 in 32 bits and seem to fit the
  // stride.
  struct Refused {
    const char *what;
    void *pixels;
    int32_t stride, width, height, format;
    const GRADIENT_LIST *list;
  } refused[] = {
      {"no pixels", nullptr, 64, 16, 16, GRADIENT_PIXEL_RGBA, &list},
      {"no list", bytes.data(), 64, 16, 16, GRADIENT_PIXEL_RGBA, nullptr},
      {"a width of 0", bytes.data(), 64, 0, 16, GRADIENT_PIXEL_RGBA, &list},
      {"a negative height", bytes.data(), 64, 16, -1, GRADIENT_PIXEL_RGBA, &list},
      {"an unknown format", bytes.data(), 64, 16, 16, 4, &list},
      {"a stride a byte short", bytes.data(), 63, 16, 16, GRADIENT_PIXEL_RGBA, &list},
      {"a stride a byte short of RGB", bytes.data(), 47, 16, 16, GRADIENT_PIXEL_RGB, &list},
      {"a negative stride", bytes.data(), -64, 16, 16, GRADIENT_PIXEL_RGBA, &list},
      {"a row's bytes past 2^31", bytes.data(), INT32_MAX, 0x40000000, 1, GRADIENT_PIXEL_RGBA, &list},
  };
  for (const Refused &r : refused) {
    EXPECT_EQ(-1, gradient_render_buffer(r.pixels, r.stride, r.width, r.height, r.format, r.list, 0, 0, 1)) << r.what;
    // Compared after each call, because all entries share the one buffer and a stray write should
    // be reported under the entry that made it.
    EXPECT_EQ(std::vector<uint8_t>(16 * 16 * 4, kUntouched), bytes) << r.what;
  }
}

}  // namespace
