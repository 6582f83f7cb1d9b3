/*
 * Frame names: the pattern's one conversion found by hand.
 */
#include "frame_names.h"

/* The widest number a name is padded to. */
static const int MOST_WIDTH = 99;

std::string frame_names_read(const std::string &pattern, FRAME_NAMES *names) {
  FRAME_NAMES read;
  bool number = false;
  for (size_t i = 0; i < pattern.size(); i++) {
    // Text goes to before until the conversion is read, then to after.
    std::string &text = number ? read.after : read.before;
    if (pattern[i] != '%') {
      text += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      text += '%';
      i++;
      continue;
    }
    // Percent signs written %% were taken above, so they may still follow the number.
    if (number) return "more than one %d; expected one, for the frame's number";
    size_t j = i + 1;
    if (j < pattern.size() && pattern[j] == '0') read.zeros = true, j++;
    const size_t digits = j;
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
      // Growth stops once the width passes 99, so a long run of digits cannot overflow: 12345
      // stops at 123, enough to be refused below.
      if (read.width < MOST_WIDTH + 1) read.width = read.width * 10 + (pattern[j] - '0');
      j++;
    }
    if (j >= pattern.size() || pattern[j] != 'd')
      return "a % that is not %d, %04d or %%; expected one %d for the frame's number";
    if (read.width > MOST_WIDTH)
      return "%" + pattern.substr(i + 1, j - i) + " asks for " + pattern.substr(digits, j - digits) +
             " digits; expected a width of at most " + std::to_string(MOST_WIDTH);
    number = true;
    // Leaves i on the d, which the loop's own step then passes.
    i = j;
  }
  if (!number) return "no %d; expected one, such as frame-%04d.png, for the frame's number";
  *names = read;
  return "";
}

std::string frame_name(const FRAME_NAMES &names, int32_t number) {
  std::string digits = std::to_string(number);
  // A number already wide enough stays whole, and the subtraction cannot wrap round: with zeros
  // and width 4, 7 becomes 0007 and 12345 is unchanged.
  if (static_cast<int>(digits.size()) < names.width)
    digits.insert(0, static_cast<size_t>(names.width) - digits.size(), names.zeros ? '0' : ' ');
  return names.before + digits + names.after;
}
