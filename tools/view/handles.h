/*
 * The sources' handles: the overlay that marks them over the picture
 * (never in it), and the words that describe the selected one.
 */
#ifndef VIEW_HANDLES_H
#define VIEW_HANDLES_H

#include <cstdint>
#include <string>
#include <vector>

#include "scene_document.h"
#include "zoom.h"

struct BITMAP;

/* Marks the sources on target, which shows view of the picture (every
 * source, or only the selected ones): a point's centre and its radius as a
 * circle; a line's row or column with the reach of its radius; a curve
 * along its rows, its origin marked. The selected ones (indices in file
 * order) stand out. */
void draw_handles(BITMAP *target, const std::vector<SCENE_SOURCE> &sources, const std::vector<int32_t> &selected,
                  bool every, const PICTURE_VIEW &view);

/* The selected source in the file's own terms, for example "source 3 of 6:
 * point  x 320  y 330  radius 70  strength 1  falloff 8  color #ffe678  add",
 * and the keys it moves ("  moving: x (keyframe here), color"), a keyframe
 * counted here when it lies within reach seconds of time. */
std::string source_status(const std::vector<SCENE_SOURCE> &sources, int32_t selected, double time = 0.0,
                          double reach = -1.0);

#endif
