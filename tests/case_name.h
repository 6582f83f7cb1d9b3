/*
 * A table case's name, as ctest lists its test: its words with every
 * character but letters, digits, '-' and '.' made an underscore.
 */
#ifndef TESTS_VIEW_CASE_NAME_H
#define TESTS_VIEW_CASE_NAME_H

#include <cctype>
#include <string>

inline std::string case_name(std::string words) {
  for (char &ch : words)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '.') ch = '_';
  return words;
}

#endif
