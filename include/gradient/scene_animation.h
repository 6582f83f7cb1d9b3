/*
 * Scenes that move: a scene file whose sources have animate tables, loaded
 * once, then a list filled for any time, for a program that draws every
 * frame. Frame N of a scene of fps frames a second is the time N / fps;
 * the motion loops over the scene's duration, and every frame is the same
 * list on every machine.
 */
#ifndef GRADIENT_SCENE_ANIMATION_H
#define GRADIENT_SCENE_ANIMATION_H

#include <stddef.h>
#include <stdint.h>

#include "gradient.h"
#include "scene.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SCENE_ANIMATION SCENE_ANIMATION;

/* The scene in the file at path, or in size bytes of text (name standing
 * for the file in messages), checked as scene_load checks it. None, with
 * error (when given) saying why, when it is not a scene or memory runs
 * out. A still scene is an animation of one frame. */
GRADIENT_API SCENE_ANIMATION *scene_animation_load(const char *path, SCENE_ERROR *error);
GRADIENT_API SCENE_ANIMATION *scene_animation_load_buffer(const char *name, const char *text, size_t size,
                                                          SCENE_ERROR *error);
/* The same from the open file descriptor fd, read to its end and left
 * open, name standing for it in messages ("<stdin>"). */
GRADIENT_API SCENE_ANIMATION *scene_animation_load_fd(int fd, const char *name, SCENE_ERROR *error);
GRADIENT_API void scene_animation_destroy(SCENE_ANIMATION *animation);

/* The picture's size; the seconds in a loop (0 for a still scene); frames
 * a second; the frames in a loop (1 for a still scene): the times N / fps
 * below the duration. */
GRADIENT_API void scene_animation_size(const SCENE_ANIMATION *animation, int32_t *width, int32_t *height);
GRADIENT_API double scene_animation_duration(const SCENE_ANIMATION *animation);
GRADIENT_API int32_t scene_animation_fps(const SCENE_ANIMATION *animation);
GRADIENT_API int32_t scene_animation_frames(const SCENE_ANIMATION *animation);

/* Fills list, which must hold no sources, with the scene's sources at
 * time seconds (any time: the motion loops). Returns 0, or -1 when memory
 * runs out (the list then empty). */
GRADIENT_API int32_t scene_animation_list(const SCENE_ANIMATION *animation, double time, GRADIENT_LIST *list);

/* Sets the values of a list that scene_animation_list filled from this
 * animation (and nothing else changed since) to those at time seconds, in
 * place: no memory is taken, so a program may call it every frame. Returns
 * 0, or -1 for a list of another number of sources. */
GRADIENT_API int32_t scene_animation_update(const SCENE_ANIMATION *animation, double time, GRADIENT_LIST *list);

#ifdef __cplusplus
}
#endif

#endif
