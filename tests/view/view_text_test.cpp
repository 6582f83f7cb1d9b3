/*
 * Text wrapped to a width: at spaces where it can be, cut where a word is
 * longer than a line, later lines indented when asked.
 */
#include "view_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct WrapCase {
  const char *what;
  std::string text;
  size_t columns;
  std::string indent;
  std::vector<std::string> lines;
};

void PrintTo(const WrapCase &c, std::ostream *out) { *out << c.what; }

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, CutsAsExpected) {
  EXPECT_EQ(GetParam().lines, wrap_text(GetParam().text, GetParam().columns, GetParam().indent));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Wrap,
    ::testing::Values(
        WrapCase{"one line that fits", "a b c", 5, "", {"a b c"}},
        WrapCase{"at the last space that fits", "ab cd ef", 5, "", {"ab cd", "ef"}},
        WrapCase{"a word longer than a line", "abcdefgh ij", 3, "", {"abc", "def", "gh", "ij"}},
        WrapCase{"the space at a cut dropped", "abc def", 3, "", {"abc", "def"}},
        WrapCase{"later lines indented, within the columns", "ab cd ef gh", 6, "  ", {"ab cd", "  ef", "  gh"}},
        WrapCase{"no columns: a character a line", "ab", 0, "", {"a", "b"}}, WrapCase{"nothing", "", 4, "", {}}));

}  // namespace
