/*
 * Every frame of a scene's loop as a picture file of its own, numbered, for
 * video tools: several frames drawn and written at once, one a thread.
 */
#ifndef TOOLS_FRAME_FILES_H
#define TOOLS_FRAME_FILES_H

#include <cstdint>
#include <string>

#include "frame_names.h"
#include "progress.h"
#include "scene_animation.h"

/* Writes frame N of the loop (at N / fps seconds), width by height, to
 * frame_name(names, N) for every N from first to last, on threads
 * threads, telling progress (if not null) as frames are done. Each file is
 * whole or not there. Once the first frame is written, the disk's free
 * space and files are checked against that frame's size times the frames
 * left. Returns "" or why not, with *failed the file that could not be
 * written, or "" when the rest would not fit; frames already
 * written stay. */
std::string write_frame_files(const SCENE_ANIMATION *animation, int32_t width, int32_t height, int threads,
                              const FRAME_NAMES &names, int32_t first, int32_t last, PROGRESS_LINE *progress,
                              std::string *failed);

#endif
