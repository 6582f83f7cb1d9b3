/*
 * Names of numbered frames from a pattern such as "frames/glow-%04d.png":
 * one %d (with zeros and a width, if wanted) for the frame's number, %%
 * for a percent sign. The pattern is read here, never handed to printf.
 */
#ifndef TOOLS_FRAME_NAMES_H
#define TOOLS_FRAME_NAMES_H

#include <cstdint>
#include <string>

struct FRAME_NAMES {
  std::string before, after; /* the text around the number, %% made % */
  int width = 0;             /* the fewest digits */
  bool zeros = false;        /* padded with zeros rather than spaces */
};

/* Reads pattern into *names. Returns "" or why it is not one ("no %d for
 * the frame's number", ...). */
std::string frame_names_read(const std::string &pattern, FRAME_NAMES *names);

/* The name of frame number. */
std::string frame_name(const FRAME_NAMES &names, int32_t number);

#endif
