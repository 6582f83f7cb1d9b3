/*
 * The size box's fields: the loader's own checks, a refused field named in
 * plain words, and a size that is too large only as a whole.
 */
#include "size_box.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace {

struct SizeCase {
  const char *width, *height;
  const char *said; /* "" for a good size, */
  int bad_field;
  int32_t w, h; /* which is this */
};

/* Each case's test is named by what is typed, spaces as underscores. */
void PrintTo(const SizeCase &c, std::ostream *out) { *out << case_name(std::string(c.width) + "x" + c.height); }

class SizeBox : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeBox, ChecksAsTheLoaderDoes) {
  const SizeCase &c = GetParam();
  int32_t width = -1, height = -1;
  int bad = -2;
  EXPECT_EQ(c.said, size_from_box({c.width, c.height}, &width, &height, &bad));
  EXPECT_EQ(c.bad_field, bad);
  if (std::string(c.said).empty()) {
    EXPECT_EQ(c.w, width);
    EXPECT_EQ(c.h, height);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SizeBox,
    ::testing::Values(SizeCase{"1920", "1080", "", -1, 1920, 1080}, SizeCase{" 64 ", "1_000", "", -1, 64, 1000},
                      SizeCase{"65535", "65535", "", -1, 65535, 65535},
                      SizeCase{"abc", "480", "width: \"abc\" is not a whole number", 0, 0, 0},
                      SizeCase{"640", "", "height: the field is empty", 1, 0, 0},
                      SizeCase{"0", "480", "\"width\" is 0; expected an integer from 1 to 65535", 0, 0, 0},
                      SizeCase{"640", "2.5", "\"height\" must be an integer from 1 to 65535, not a float", 1, 0, 0}));

TEST(SizeBox, GivesItsOwnValuesBack) {
  int32_t width = 0, height = 0;
  int bad = 0;
  EXPECT_EQ("", size_from_box(size_box_values(777, 333), &width, &height, &bad));
  EXPECT_EQ(777, width);
  EXPECT_EQ(333, height);
  EXPECT_EQ(2u, size_box_keys().size());
}

}  // namespace
