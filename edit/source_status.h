/*
 * The words that describe the selected source in the status line.
 */
#ifndef EDIT_SOURCE_STATUS_H
#define EDIT_SOURCE_STATUS_H

#include <cstdint>
#include <string>
#include <vector>

#include "scene_document.h"

/* The selected source in the file's own terms, for example "source 3 of 6:
 * point  x 320  y 330  radius 70  strength 1  falloff 8  color #ffe678  add",
 * and the keys it moves ("  moving: x (keyframe here), color"), a keyframe
 * counted here when it lies within reach seconds of time. */
std::string source_status(const std::vector<SCENE_SOURCE> &sources, int32_t selected, double time = 0.0,
                          double reach = -1.0);

#endif
