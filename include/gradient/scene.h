/*
 * Scene files: a picture's size and its gradient sources, written as TOML,
 * loaded into a GRADIENT_LIST ready for gradient_render.
 *
 * A C interface (C99 or C++) in the manner of the engine's: the caller owns
 * the list record and the error record; the functions return 0 on success
 * and -1 on failure. The file format is described in the README.
 */
#ifndef GRADIENT_SCENE_H
#define GRADIENT_SCENE_H

#include <stddef.h>
#include <stdint.h>

#include "gradient.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SCENE_DEFAULT_WIDTH 640
#define SCENE_DEFAULT_HEIGHT 480
#define SCENE_MAX_SIZE 65535 /* the largest width or height */
#define SCENE_DEFAULT_FPS 30
#define SCENE_MAX_FPS 240
#define SCENE_ERROR_SIZE 512
#define SCENE_MAX_BYTES (64 << 20) /* the largest scene, in bytes: 64 MiB */

/* Why a scene could not be loaded. */
typedef struct SCENE_ERROR {
  int32_t line;   /* 1-based; 0 when the error has no place in the text */
  int32_t column; /* 1-based; 0 with line 0 */
  /* "NAME:LINE:COLUMN: what, and what was expected", or "NAME: what" for a
   * file that cannot be read; cut short to fit if it must be. */
  char message[SCENE_ERROR_SIZE];
} SCENE_ERROR;

/* Loads the scene in the file at path. On success the list holds the
 * scene's sources (the first in the file is the oldest) and width and
 * height the picture's size; the list is made empty first with
 * gradient_list_init, so it must hold no sources. On failure the list is
 * empty, width and height are unchanged and error (when given) says why.
 * Running out of memory is a failure like any other, and so is a scene of
 * more than SCENE_MAX_BYTES. */
GRADIENT_API int32_t scene_load(const char *path, GRADIENT_LIST *list, int32_t *width, int32_t *height,
                                SCENE_ERROR *error);

/* The same from the open file descriptor fd, read to its end and left
 * open; name stands for the file in messages (for example "<stdin>"). A
 * read error is a failure, never taken for the end of the file. */
GRADIENT_API int32_t scene_load_fd(int fd, const char *name, GRADIENT_LIST *list, int32_t *width, int32_t *height,
                                   SCENE_ERROR *error);

/* The same from size bytes of text in memory; name stands for the file in
 * messages (for example "<stdin>"). */
GRADIENT_API int32_t scene_load_buffer(const char *name, const char *text, size_t size, GRADIENT_LIST *list,
                                       int32_t *width, int32_t *height, SCENE_ERROR *error);

#ifdef __cplusplus
}
#endif

#endif
