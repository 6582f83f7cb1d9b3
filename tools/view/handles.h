/*
 * The sources' handles: the overlay that marks them over the picture,
 * never in it.
 */
#ifndef VIEW_HANDLES_H
#define VIEW_HANDLES_H

#include <cstdint>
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

#endif
