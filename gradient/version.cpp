/*
 * The library's version, for a program to ask at run time: the headers it
 * was built with may be older than the library it runs with.
 */
#include "gradient.h"

#define TEXT(x) #x
#define VERSION_TEXT(major, minor, patch) TEXT(major) "." TEXT(minor) "." TEXT(patch)

const char *gradient_version(void) {
  return VERSION_TEXT(GRADIENT_VERSION_MAJOR, GRADIENT_VERSION_MINOR, GRADIENT_VERSION_PATCH);
}
