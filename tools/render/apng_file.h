/*
 * Every frame of a scene's loop written as one animated PNG.
 */
#ifndef TOOLS_APNG_FILE_H
#define TOOLS_APNG_FILE_H

#include <cstdint>
#include <string>

#include "progress.h"
#include "scene_animation.h"

/* Draws each frame of the animation's loop at width x height, threads
 * frames at a time, and writes them to path as an animated PNG that loops
 * forever, each frame shown for 1/fps seconds; progress (if not null)
 * hears of each frame written. Returns "" or why the file could not be
 * made, with nothing left behind. */
std::string write_apng(const SCENE_ANIMATION *animation, int32_t width, int32_t height, int threads, const char *path,
                       PROGRESS_LINE *progress);

#endif
